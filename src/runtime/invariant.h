// "Cannot happen" checks. A broken invariant means that the program's own
// state, or a file it had already checked, is not what the code relies on;
// going on would spin, read out of range or store nonsense. The check reports
// what broke and ends the run through the error stop: the exit handlers run in
// their error-stop form (no data file is written), the console shows
// "Runtime error 207: Internal check failed (what)." and the exit code is 207.
#pragma once

#include <string>

constexpr int kInvariantErrorNumber = 207;

[[noreturn]] void InvariantBroken(const std::string& what);

// Ends the run with `what` unless `holds`.
inline void Invariant(bool holds, const char* what) {
  if (!holds) InvariantBroken(what);
}
