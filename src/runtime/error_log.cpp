#include "runtime/error_log.h"

#include "platform/files.h"
#include "platform/shown_text.h"
#include "runtime/constants.h"
#include "runtime/shared_files.h"
#include "runtime/strings.h"

namespace {

constexpr const char* kDefaultLogName = "ERR.LOG";

// "9:5:7  6/3/1994": no leading zeros, four-digit year.
std::string Stamp(const platform::DateTime& t) {
  return std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" + std::to_string(t.second) + "  " +
         std::to_string(t.month) + "/" + std::to_string(t.day) + "/" + std::to_string(t.year);
}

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
  return PathIsValid(full, true) ? full : "";  // the sysop may link the log elsewhere
}

void InitErrorLogName() {
  std::string name = ResolveErrorLogName(platform::GetEnv("VRXLOG"), platform::CurrentDirectory());
  if (!name.empty()) SetFileNameConstant(kErrorLogFile, name);
}

std::string ErrorLogRecord(int code, const std::string& message, const platform::DateTime& when) {
  return GetFileNameConstant(kProductName) + "\r\n" + "Abnormal termination of program at " + Stamp(when) +
         ".\r\n" + "ERROR " + std::to_string(code) + "\r\n" + platform::ShownFromUtf8(message) + "\r\n" + "\r\n";
}

bool AppendErrorLogRecord(const std::string& record) {
  SharedFile log(GetFileNameConstant(kErrorLogFile));
  log.followLinks = true;
  if (OpenShared(log, 1, kWriteDenyWrite, kOpenCreateKeep) != 0) return false;
  // Past the I/O error stop: a full disk loses the record, nothing more.
  int64_t end = 0;
  if (platform::FileSize(log.fd, end) == 0) (void)platform::WriteAt(log.fd, end, record.data(), record.size());
  (void)platform::CloseFile(log.fd);
  log.fd = -1;
  return true;
}
