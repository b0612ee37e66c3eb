#include "runtime/constants.h"

#include <array>

#include "runtime/strings.h"

namespace {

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
  static const std::string none;
  if (k < 1 || k > 6) return none;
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
