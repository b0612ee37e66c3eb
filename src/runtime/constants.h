// The build constants, numbered as the program numbers them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/version.h"

// The release's version (the project's, see version.h.in): the door's and the
// turn processor's title lines, the error report and --version all show it.
inline constexpr std::string_view kVersion = VANTO_VERSION;

// "<program> (Vantorum) <version>", the answer to --version.
std::string VersionLine(std::string_view program);
// True when the command line is exactly "--version".
bool AsksForVersion(const std::vector<std::string>& arguments);
// True when the command line is exactly "--help" or "-h".
bool AsksForHelp(const std::vector<std::string>& arguments);

enum FileNameConstant : int {
  kSysopDocFile = 1,
  kHallOfFameFile = 2,
  kErrorLogFile = 4,
  kProductName = 5,
  kProductVersion = 6,
};

// Replaces constant k (1 to 6) with text cut to 79 characters; other k do nothing.
void SetFileNameConstant(int k, std::string_view text);
// The value of constant k; empty for numbers without a constant.
const std::string& GetFileNameConstant(int k);
