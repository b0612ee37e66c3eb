// A clock whose time moves only when the program waits or sleeps. Tests script
// what happens at given moments (a key typed, the carrier dropped); a wait
// returns when one of its input probes reports something to read, or at the
// next scripted moment, or when its timeout has passed. A wait without a
// timeout and with nothing scripted would never end: it throws WaitedForever.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <vector>

#include "platform/clock.h"

class FakeClock : public platform::Clock {
 public:
  struct WaitedForever {
    int64_t atMs;
  };

  int64_t MonotonicMs() override { return now; }
  void SleepMs(int64_t ms) override;
  int WaitReadable(std::span<const int> fds, int64_t timeoutMs) override;
  platform::DateTime LocalNow() override { return localNow; }

  // Runs the action when the clock reaches atMs (in order of time, then of scripting).
  void At(int64_t atMs, std::function<void()> action);
  // A wait counts as readable while any probe returns true.
  void AddInputProbe(std::function<bool()> probe) { probes.push_back(std::move(probe)); }
  void ClearInputProbes() { probes.clear(); }

  int64_t now = 0;
  platform::DateTime localNow{2026, 12, 18, 5, 9, 5, 7, 0};
  int waits = 0;                 // WaitReadable calls so far
  std::vector<int64_t> timeouts;  // the timeout of each wait, in order

 private:
  bool Ready() const;
  // Advances to `until` (negative: as far as the next scripted moment), running
  // what falls due; returns true when an action ran.
  bool Advance(int64_t until);

  std::multimap<int64_t, std::function<void()>> script;
  std::vector<std::function<bool()>> probes;
};
