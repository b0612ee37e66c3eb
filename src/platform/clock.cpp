/*
 * Reads the system's time and blocks the caller for a delay or until a descriptor is ready.
 * Callers get the clock from CurrentClock(), which is the system's until SetClock() swaps in
 * another. Waits are measured on the monotonic clock, which a change of the date does not move;
 * dates and stamps come from the real-time one. UtcSeconds() asks the system directly, whichever
 * clock is set.
 */
#include "platform/clock.h"

#include <poll.h>
#include <time.h>

#include <cerrno>
#include <vector>

namespace platform {
namespace {

class SystemClock final : public Clock {
 public:
  int64_t MonotonicMs() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
  }

  void SleepMs(int64_t ms) override {
    if (ms <= 0) return;
    // nanosleep refuses a nanosecond part of a full second or more, hence the split: 1500 ms
    // becomes 1 s and 500000000 ns.
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000)};
    // An interrupted sleep leaves the unslept rest in ts, so the next round sleeps just that.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
  }

  int WaitReadable(std::span<const int> fds, int64_t timeoutMs) override {
    std::vector<pollfd> p;
    p.reserve(fds.size());
    for (int fd : fds) p.push_back(pollfd{fd, POLLIN, 0});
    // Fixed once, so that retries after a signal don't lengthen the wait; -1 stands for no limit.
    const int64_t deadline = timeoutMs < 0 ? -1 : MonotonicMs() + timeoutMs;
    for (;;) {
      int wait = -1;
      if (deadline >= 0) {
        int64_t left = deadline - MonotonicMs();
        if (left < 0) left = 0;
        wait = left > 1000000000 ? 1000000000 : static_cast<int>(left);
      }
      int n = poll(p.data(), p.size(), wait);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return -1;
      // A hang-up or error counts as ready too. The result is an index into fds, the lowest one
      // when several are ready.
      for (size_t i = 0; i < p.size(); ++i)
        if (p[i].revents != 0) return static_cast<int>(i);
      return -1;
    }
  }

  DateTime LocalNow() override {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm t{};
    localtime_r(&ts.tv_sec, &t);
    DateTime d;
    d.year = static_cast<uint16_t>(t.tm_year + 1900);
    d.month = static_cast<uint16_t>(t.tm_mon + 1);
    d.day = static_cast<uint16_t>(t.tm_mday);
    d.dayOfWeek = static_cast<uint16_t>(t.tm_wday);
    d.hour = static_cast<uint16_t>(t.tm_hour);
    d.minute = static_cast<uint16_t>(t.tm_min);
    d.second = static_cast<uint16_t>(t.tm_sec);
    // A hundredth is 10000000 ns, so 987654321 ns gives 98.
    d.hundredths = static_cast<uint16_t>(ts.tv_nsec / 10000000);
    return d;
  }
};

// The process's one clock: the system's, or the one a test put in its place
// (every wait, timer and time stamp of the program reads it).
struct Clocks {
  SystemClock system;
  Clock* current = &system;
};
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the process's one clock
Clocks clocks;

}  // namespace

int64_t Clock::WallMs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
}

Clock& CurrentClock() { return *clocks.current; }
// Null brings the system clock back. The pointer is kept but not owned, so the clock must outlive
// its use here.
void SetClock(Clock* clock) { clocks.current = clock ? clock : &clocks.system; }

int64_t UtcSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec);
}

}  // namespace platform
