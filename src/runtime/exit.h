// Every end of a program goes through here: the exit handlers registered at
// start-up run in reverse order, then the process ends with the given code.
#pragma once

#include <functional>
#include <string>

using ExitHandler = std::function<void()>;

void RegisterExitHandler(ExitHandler handler);

// Runs the exit handlers (each at most once, newest first) and ends the program.
[[noreturn]] void EndProgram(int exitCode);

// The I/O error stop: a failed read, write, seek, close, delete or rename of a
// data file. The exit handlers run, the local console gets a run-time error
// report naming the error number, and the exit code is that number.
[[noreturn]] void IoErrorStop(int errorNumber);
// The I/O error stop for a failure that needs its file and cause named (a lock
// file the program may neither open nor replace): the message goes into the
// error log (when the program keeps one) and onto the console before the
// run-time error report.
[[noreturn]] void FileErrorStop(int errorNumber, const std::string& message);
// The same stop naming the file it failed on: "Runtime error N: text (FILE)."
[[noreturn]] void IoErrorStop(int errorNumber, const std::string& fileName);
// The error stop with a report of its own: the handlers run as in the I/O
// error stop (no data file is written), then "Runtime error N: text (detail)."
// and the exit code N. The detail may be empty.
[[noreturn]] void ErrorStop(int errorNumber, const std::string& text, const std::string& detail);
// The exit code of the end in progress (for the exit handlers), 0 before.
int EndingExitCode();
// True while the I/O error stop runs the exit handlers: a handler then writes
// no data file.
bool InIoErrorStop();

// Where the run-time error report goes (default: the sysop's console on standard
// output; a stdio door sends it to standard error instead).
void SetReportToStandardError(bool toStderr);
void WriteConsoleReport(const std::string& text);
// Whether this program writes the error log (runtime/error_log.h) on a stop
// that names its cause: the door does; the turn processor reports on its
// console only.
void KeepErrorLog(bool on);
bool ErrorLogKept();

// Tests replace the final process exit: the hook runs after the handlers and may
// throw to unwind back into the test. Passing nullptr restores the real exit.
using EndProgramHook = std::function<void(int exitCode)>;
void SetEndProgramHook(EndProgramHook hook);
// Forgets every registered handler (tests start each case clean).
void ResetExitHandlers();
