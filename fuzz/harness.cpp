/*
 * Puts the door runtime's process-wide state into a known condition for each fuzz input and takes
 * it back afterwards. A target gets a directory from Sandbox, fills it with WriteFile and runs
 * door code while a DoorRun lives. That object lends its own buffer and clock to the global
 * terminal and clock hooks, so only one may exist at a time. A failed check ends in CheckFailed,
 * which does not return.
 */
#include "fuzz/harness.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <system_error>

#include "platform/console.h"
#include "platform/line/lines.h"
#include "platform/terminal.h"
#include "runtime/constants.h"
#include "runtime/exit.h"
#include "runtime/timer.h"

// Present under the sanitizers: writes to their report descriptor, which
// libFuzzer keeps open when it closes standard error (-close_fd_mask=2).
extern "C" void __sanitizer_report_error_summary(const char* summary) __attribute__((weak));

namespace fuzz {
namespace {

// The process's own directory under the temporary directory; several fuzzing
// processes (libFuzzer's -jobs) each get their own.
class SandboxRoot {
 public:
  SandboxRoot() {
    std::random_device random;
    const std::filesystem::path tmp = std::filesystem::temp_directory_path();
    for (;;) {
      path_ = tmp / ("vanto-fuzz-" + std::to_string(random() % 1000000000u));
      // create_directory returns false when the name is already taken, so the loop ends only with
      // a directory this process made itself; other errors throw.
      if (std::filesystem::create_directory(path_)) break;
    }
  }
  ~SandboxRoot() {
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

void CheckFailed(const char* condition, const char* file, int line) {
  const std::string report = std::string(file) + ":" + std::to_string(line) + ": fuzz check failed: " + condition;
  std::fprintf(stderr, "%s\n", report.c_str());
  std::fflush(stderr);
  // A weak symbol is null when no sanitizer runtime is linked, hence the test before the call.
  if (__sanitizer_report_error_summary) __sanitizer_report_error_summary(report.c_str());
  // abort runs no static destructors, so the sandbox directory stays on disk after a failed check.
  std::abort();
}

std::filesystem::path Sandbox(const std::string& target) {
  static SandboxRoot root;
  const std::filesystem::path dir = root.path() / target;
  std::filesystem::create_directories(dir);
  return dir;
}

void WriteFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  FUZZ_CHECK(out.good());
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  WriteFile(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

platform::DateTime InstantClock::LocalNow() {
  platform::DateTime d;
  d.year = 1994;
  d.month = 6;
  d.day = 3;
  d.hour = 9;
  d.minute = 5;
  d.second = 7;
  return d;
}

DoorRun::DoorRun(const std::filesystem::path& sandbox)
    : previousDirectory_(std::filesystem::current_path()), errorLog_(sandbox / "ERR.LOG") {
  std::filesystem::current_path(sandbox);
  Display = DisplayState{};
  Ticks = TickCounters{};
  ResetExitHandlers();
  platform::SetClock(&clock_);
  InitTimer();
  platform::LocalTerminal().CaptureTo(&screen_);
  platform::LocalTerminal().SetUtf8(false);
  platform::LocalConsole().Reset();
  SetFileNameConstant(kErrorLogFile, errorLog_.string());
  SetEndProgramHook([](int code) { throw ProgramEnded{code}; });
}

// Returns the live buffer, which later output extends; a target that wants only new output notes
// the size first.
const std::string& DoorRun::Screen() {
  platform::LocalTerminal().Flush();
  return screen_;
}

DoorRun::~DoorRun() {
  SetEndProgramHook(nullptr);
  // What a hand-over named by DOOR32.SYS or /V set for the process.
  SetReportToStandardError(false);
  platform::LocalTerminal().SetDiscard(false);
  platform::ResetHangupSignal();
  // Flushed while the capture still stands, so that pending output lands in screen_; the pointers
  // to screen_ and clock_ must be withdrawn before those members die.
  platform::LocalTerminal().Flush();
  platform::LocalTerminal().CaptureTo(nullptr);
  platform::SetClock(nullptr);
  SetFileNameConstant(kErrorLogFile, "ERR.LOG");
  ResetExitHandlers();
  Display = DisplayState{};
  Ticks = TickCounters{};
  std::error_code ignored;
  std::filesystem::remove(errorLog_, ignored);
  std::filesystem::current_path(previousDirectory_, ignored);
}

}  // namespace fuzz
