// What the fuzz targets share: the failure check, a private directory for the
// files a target writes, and a door runtime whose program end comes back to
// the target instead of ending the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "door/door_session.h"
#include "platform/clock.h"

namespace fuzz {

// A broken property: reported on standard error, then the process aborts, so
// that libFuzzer keeps the input and a replay fails loudly.
[[noreturn]] void CheckFailed(const char* condition, const char* file, int line);

#define FUZZ_CHECK(condition) \
  ((condition) ? (void)0 : ::fuzz::CheckFailed(#condition, __FILE__, __LINE__))

// A directory of its own for each target, under the system's temporary
// directory, made empty on first use and removed at process exit.
std::filesystem::path Sandbox(const std::string& target);

// Writes bytes to a file (created or replaced).
void WriteFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);
void WriteFile(const std::filesystem::path& path, const std::string& text);

// Sleeps take no time; the date is fixed. FatalError's five-second wait
// thus costs nothing.
class InstantClock : public platform::Clock {
 public:
  int64_t now = 0;
  int64_t MonotonicMs() override { return now; }
  void SleepMs(int64_t ms) override { now += ms; }
  int WaitReadable(std::span<const int>, int64_t timeoutMs) override {
    if (timeoutMs > 0) now += timeoutMs;
    return -1;
  }
  platform::DateTime LocalNow() override;
};

// The end of the program, thrown from the end hook back to the target.
struct ProgramEnded {
  int code;
};

// For the life of one input: the current directory is the sandbox, the
// door's session (`session`) is a fresh one, the clock is instant, the sysop's
// screen is captured in `screen`, the error log lies in the sandbox, and
// EndProgram throws ProgramEnded. Everything is put back on destruction.
class DoorRun {
 public:
  explicit DoorRun(const std::filesystem::path& sandbox);
  ~DoorRun();
  DoorRun(const DoorRun&) = delete;
  DoorRun& operator=(const DoorRun&) = delete;

  // What the sysop's screen received so far.
  const std::string& Screen();

  DoorSession session;

 private:
  std::string screen_;
  std::filesystem::path previousDirectory_;
  std::filesystem::path errorLog_;
  InstantClock clock_;
};

}  // namespace fuzz
