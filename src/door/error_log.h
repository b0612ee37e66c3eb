// The error log's name: "ERR.LOG" in the current directory unless the
// environment variable VRXLOG names a directory or a file for it.
#pragma once

#include <string>

// Resolves VRXLOG and stores the result as the error-log constant. Runs once in
// both programs before the door start-up.
void InitErrorLogName();
// The name rule on its own: value of VRXLOG and current directory in, full name
// out (empty when the value gives no usable place, leaving "ERR.LOG").
std::string ResolveErrorLogName(std::string value, const std::string& currentDir);
