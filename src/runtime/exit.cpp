/*
 * Ends the program by one of two routes that share a stack of handlers: a plain end, and an error
 * stop that also prints a report. Both store the ending code before the handlers run, so a handler
 * can ask how the run ended. They then call the hook, if one is set, and finally exit the process.
 */
#include "runtime/exit.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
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

void WriteConsoleReport(const std::string& text) { platform::WriteReport(text, reportToStderr); }

bool InIoErrorStop() { return ioErrorStopping; }
int EndingExitCode() { return endingCode; }

void ErrorStop(int errorNumber, const std::string& text, const std::string& detail) {
  // Stays set until ResetExitHandlers, so if a handler calls EndProgram during the stop, the
  // remaining handlers still see an error stop.
  ioErrorStopping = true;
  endingCode = errorNumber;
  RunExitHandlers();
  // The cause gets a line of its own above the report; it is empty unless the stop came through
  // FileErrorStop.
  const std::string cause = stopDetail.empty() ? "" : "\r\n" + stopDetail;
  std::string report = cause + "\r\nRuntime error " + std::to_string(errorNumber) + ": " + text;
  if (!detail.empty()) report += " (" + detail + ")";
  report += ".\r\n";
  WriteConsoleReport(report);
  // A stdio door's report goes to standard error, away from the caller, who
  // is on standard output: the caller is told too.
  if (reportToStderr) platform::WriteReport(report, false);
  if (Hook()) Hook()(errorNumber);
  platform::ExitProcess(errorNumber);
}

void FileErrorStop(int errorNumber, const std::string& message) {
  if (ErrorLogKept())
    (void)AppendErrorLogRecord(ErrorLogRecord(errorNumber, message, platform::CurrentClock().LocalNow()));
  // Stored before the stop because ErrorStop builds its report from it.
  stopDetail = message;
  IoErrorStop(errorNumber);
}

void IoErrorStop(int errorNumber) { IoErrorStop(errorNumber, std::string()); }

void IoErrorStop(int errorNumber, const std::string& fileName) {
  ErrorStop(errorNumber, platform::ErrorNumberText(errorNumber), fileName);
}

void SetEndProgramHook(EndProgramHook hook) { Hook() = std::move(hook); }
// Clears only the state of an ending: the hook and the report's destination are kept.
void ResetExitHandlers() {
  Handlers().clear();
  ioErrorStopping = false;
  endingCode = 0;
  stopDetail.clear();
}
