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

std::vector<ExitHandler>& Handlers() {
  static std::vector<ExitHandler> handlers;
  return handlers;
}
EndProgramHook& Hook() {
  static EndProgramHook hook;
  return hook;
}
bool reportToStderr = false;
bool ioErrorStopping = false;
int endingCode = 0;
std::string stopDetail;  // the named cause of the I/O error stop, if any

void RunExitHandlers() {
  auto& handlers = Handlers();
  // A handler that ends the program again must not rerun the ones before it.
  while (!handlers.empty()) {
    ExitHandler h = std::move(handlers.back());
    handlers.pop_back();
    if (h) h();
  }
}

}  // namespace

void RegisterExitHandler(ExitHandler handler) { Handlers().push_back(std::move(handler)); }

void EndProgram(int exitCode) {
  endingCode = exitCode;
  RunExitHandlers();
  if (Hook()) Hook()(exitCode);
  platform::ExitProcess(exitCode);
}

void SetReportToStandardError(bool toStderr) { reportToStderr = toStderr; }

void WriteConsoleReport(const std::string& text) {
  std::string shown = text;
  // UTF-8 to standard error and to a file or pipe, as the logs; a terminal
  // whose locale is not UTF-8 might take bytes 80h-9Fh for C1 controls.
  if (!reportToStderr && platform::StandardOutputIsTerminal() && !platform::LocaleIsUtf8())
    platform::HideC1Bytes(shown);
  platform::WriteReport(shown, reportToStderr);
}

bool InIoErrorStop() { return ioErrorStopping; }
int EndingExitCode() { return endingCode; }

void ErrorStop(int errorNumber, const std::string& text, const std::string& detail) {
  ioErrorStopping = true;
  endingCode = errorNumber;
  RunExitHandlers();
  // The cause and the detail name files and paths (UTF-8): shown through
  // `shown`, their control characters as '?'.
  auto reportIn = [&](std::string (*shown)(std::string_view)) {
    const std::string cause = stopDetail.empty() ? "" : "\r\n" + shown(stopDetail);
    std::string report = cause + "\r\nRuntime error " + std::to_string(errorNumber) + ": " + text;
    if (!detail.empty()) report += " (" + shown(detail) + ")";
    return report + ".\r\n";
  };
  WriteConsoleReport(reportIn(platform::ShownFromUtf8));
  // A stdio door's report goes to standard error, away from the caller, who
  // is on standard output: the caller is told too, in the caller's code page.
  if (reportToStderr) platform::WriteReport(reportIn(platform::ShownCp437FromUtf8), false);
  if (Hook()) Hook()(errorNumber);
  platform::ExitProcess(errorNumber);
}

void FileErrorStop(int errorNumber, const std::string& message) {
  if (ErrorLogKept())
    (void)AppendErrorLogRecord(ErrorLogRecord(errorNumber, message, platform::CurrentClock().LocalNow()));
  stopDetail = message;
  IoErrorStop(errorNumber);
}

void IoErrorStop(int errorNumber) { IoErrorStop(errorNumber, std::string()); }

void IoErrorStop(int errorNumber, const std::string& fileName) {
  ErrorStop(errorNumber, platform::ErrorNumberText(errorNumber), fileName);
}

void SetEndProgramHook(EndProgramHook hook) { Hook() = std::move(hook); }
void ResetExitHandlers() {
  Handlers().clear();
  ioErrorStopping = false;
  endingCode = 0;
  stopDetail.clear();
}
