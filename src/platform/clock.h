// The one clock of both programs: monotonic time, sleeping and waiting for input.
// Tests install a fake clock so that the one- and two-minute rules run in no time.
#pragma once

#include <cstdint>
#include <span>

namespace platform {

struct DateTime {
  uint16_t year = 0, month = 0, day = 0, dayOfWeek = 0;
  uint16_t hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary fixed point; never goes back.
  virtual int64_t MonotonicMs() = 0;
  virtual void SleepMs(int64_t ms) = 0;
  // Blocks until one of the descriptors is readable (or hung up) or timeoutMs
  // have passed (negative: no limit). Returns the index of a ready descriptor,
  // or -1 on time-out.
  virtual int WaitReadable(std::span<const int> fds, int64_t timeoutMs) = 0;
  virtual DateTime LocalNow() = 0;
  // Milliseconds since 1970 by the system's time of day: the one time that
  // programs on several machines sharing a directory agree on (with their
  // clocks kept in step). Tests get the system's time unless they override it.
  virtual int64_t WallMs();
};

// The wall-clock time in seconds since 1970-01-01 00:00 UTC (a BBS's
// absolute logoff time is measured against it).
int64_t UtcSeconds();

// The clock in use: the system clock unless a test installed another one.
Clock& CurrentClock();
// Installs a clock (nullptr restores the system clock). The caller keeps ownership.
void SetClock(Clock* clock);

}  // namespace platform
