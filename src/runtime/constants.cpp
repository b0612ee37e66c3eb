#include "runtime/constants.h"

#include <array>

#include "runtime/strings.h"

namespace {

// The file-name constants, set at start-up (the error log's name from VRXLOG)
// and read wherever a file is named: one set per process. Entry 0 is the
// empty answer for a number without a constant.
std::array<std::string, 7>& Constants() {
  static std::array<std::string, 7> values = {
      "", "SYSOP.DOC", "", "", "ERR.LOG", "Vantorum", std::string(kVersion),
  };
  return values;
}

}  // namespace

void SetFileNameConstant(int k, std::string_view text) {
  if (k < 1 || k > 6) return;
  Constants()[static_cast<size_t>(k)] = CutTo(text, 79);
}

const std::string& GetFileNameConstant(int k) {
  if (k < 1 || k > 6) return Constants()[0];
  return Constants()[static_cast<size_t>(k)];
}

std::string VersionLine(std::string_view program) {
  return std::string(program) + " (Vantorum) " + std::string(kVersion);
}

bool AsksForVersion(const std::vector<std::string>& arguments) {
  return arguments.size() == 1 && arguments[0] == "--version";
}

bool AsksForHelp(const std::vector<std::string>& arguments) {
  return arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h");
}
