// The error log's name: "ERR.LOG" in the current directory unless the
// environment variable VRXLOG names a directory or a file for it.
#pragma once

#include <string>

#include "platform/clock.h"

// Resolves VRXLOG and stores the result as the error-log constant. Runs once in
// both programs before the door start-up.
void InitErrorLogName();
// The name rule on its own: value of VRXLOG and current directory in, full name
// out (empty when the value gives no usable place, leaving "ERR.LOG").
std::string ResolveErrorLogName(std::string value, const std::string& currentDir);

// One record of the error log: product, "Abnormal termination of program at"
// the time, "ERROR" and the code, the message, a blank line.
std::string ErrorLogRecord(int code, const std::string& message, const platform::DateTime& when);
// Appends the record to the error log with one write, creating the log when it
// is missing (never emptying it). False when the log cannot be opened.
bool AppendErrorLogRecord(const std::string& record);
