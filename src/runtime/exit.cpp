#include "runtime/exit.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/shown_text.h"
#include "platform/standard_output.h"
#include "platform/terminal.h"
#include "runtime/error_log.h"

namespace {

// The exit machinery: every end of the process runs through it, from wherever
// the end comes (a key wait, an I/O error deep in a write, an invariant), so
// it is one per process, as the exit is.
struct ExitMachinery {
  std::vector<ExitHandler> handlers;
  EndProgramHook testHook;  // a test's replacement for the process exit
  bool reportToStderr = false;
  bool errorLogKept = true;
  bool ioErrorStopping = false;
  int endingCode = 0;
  std::string stopDetail;  // the named cause of the I/O error stop, if any
};

ExitMachinery& Exit() {
  static ExitMachinery machinery;  // the process's one exit
  return machinery;
}

void RunExitHandlers() {
  auto& handlers = Exit().handlers;
  // A handler that ends the program again must not rerun the ones before it.
  while (!handlers.empty()) {
    ExitHandler h = std::move(handlers.back());
    handlers.pop_back();
    if (h) h();
  }
}

}  // namespace

void RegisterExitHandler(ExitHandler handler) { Exit().handlers.push_back(std::move(handler)); }

void EndProgram(int exitCode) {
  Exit().endingCode = exitCode;
  RunExitHandlers();
  if (Exit().testHook) Exit().testHook(exitCode);
  platform::ExitProcess(exitCode);
}

void SetReportToStandardError(bool toStderr) { Exit().reportToStderr = toStderr; }

void WriteConsoleReport(const std::string& text) {
  const bool reportToStderr = Exit().reportToStderr;
  std::string shown = text;
  // UTF-8 to standard error and to a file or pipe, as the logs; a terminal
  // whose locale is not UTF-8 might take bytes 80h-9Fh for C1 controls.
  if (!reportToStderr && platform::StandardOutputIsTerminal() && !platform::LocaleIsUtf8())
    platform::HideC1Bytes(shown);
  platform::WriteReport(shown, reportToStderr);
}

void KeepErrorLog(bool on) { Exit().errorLogKept = on; }
bool ErrorLogKept() { return Exit().errorLogKept; }

bool InIoErrorStop() { return Exit().ioErrorStopping; }
int EndingExitCode() { return Exit().endingCode; }

void ErrorStop(int errorNumber, const std::string& text, const std::string& detail) {
  ExitMachinery& machinery = Exit();
  machinery.ioErrorStopping = true;
  machinery.endingCode = errorNumber;
  RunExitHandlers();
  // The cause and the detail name files and paths (UTF-8): shown through
  // `shown`, their control characters as '?'.
  auto reportIn = [&](std::string (*shown)(std::string_view)) {
    const std::string cause = machinery.stopDetail.empty() ? "" : "\r\n" + shown(machinery.stopDetail);
    std::string report = cause + "\r\nRuntime error " + std::to_string(errorNumber) + ": " + text;
    if (!detail.empty()) report += " (" + shown(detail) + ")";
    return report + ".\r\n";
  };
  WriteConsoleReport(reportIn(platform::ShownFromUtf8));
  // A stdio door's report goes to standard error, away from the caller, who
  // is on standard output: the caller is told too, in the caller's code page.
  if (machinery.reportToStderr) platform::WriteReport(reportIn(platform::ShownCp437FromUtf8), false);
  if (machinery.testHook) machinery.testHook(errorNumber);
  platform::ExitProcess(errorNumber);
}

void FileErrorStop(int errorNumber, const std::string& message) {
  if (ErrorLogKept())
    (void)AppendErrorLogRecord(ErrorLogRecord(errorNumber, message, platform::CurrentClock().LocalNow()));
  Exit().stopDetail = message;
  IoErrorStop(errorNumber);
}

void IoErrorStop(int errorNumber) { IoErrorStop(errorNumber, std::string()); }

void IoErrorStop(int errorNumber, const std::string& fileName) {
  ErrorStop(errorNumber, platform::ErrorNumberText(errorNumber), fileName);
}

void SetEndProgramHook(EndProgramHook hook) { Exit().testHook = std::move(hook); }
void ResetExitHandlers() {
  ExitMachinery& machinery = Exit();
  machinery.handlers.clear();
  machinery.ioErrorStopping = false;
  machinery.endingCode = 0;
  machinery.stopDetail.clear();
}
