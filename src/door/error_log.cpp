#include "door/error_log.h"

#include "door/constants.h"
#include "door/shared_files.h"
#include "door/strings.h"
#include "platform/files.h"

namespace {

constexpr const char* kDefaultLogName = "ERR.LOG";

// Makes a name absolute against the current directory.
std::string Expand(const std::string& name, const std::string& currentDir) {
  if (!name.empty() && name[0] == '/') return name;
  std::string dir = currentDir;
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir + name;
}

}  // namespace

std::string ResolveErrorLogName(std::string value, const std::string& currentDir) {
  TrimSpaces(value);
  if (value.empty()) return "";
  // A value without a dot names a directory, and so does one that names an
  // existing directory even though it contains a dot.
  const bool isDirectory = value.find('.') == std::string::npos ||
                           platform::IsDirectory(Expand(value, currentDir));
  if (isDirectory) {
    if (value.back() != '/' && value.back() != ':') value += '/';
    value += kDefaultLogName;
  }
  std::string full = Expand(value, currentDir);
  if (full.size() > 79) return "";  // the log name is a PString[79]
  return PathIsValid(full) ? full : "";
}

void InitErrorLogName() {
  std::string name = ResolveErrorLogName(platform::GetEnv("VRXLOG"), platform::CurrentDirectory());
  if (!name.empty()) SetFileNameConstant(kErrorLogFile, name);
}
