// Ending the process and writing last reports.
#pragma once

#include <string>

namespace platform {

// Flushes standard output and ends the process with the code.
[[noreturn]] void ExitProcess(int code);
// Writes a report straight to standard output (or standard error), unbuffered.
void WriteReport(const std::string& text, bool toStderr);
// The directory this program's executable was started from (its links
// resolved), or "" when the kernel does not say.
std::string OwnExecutableDirectory();

}  // namespace platform
