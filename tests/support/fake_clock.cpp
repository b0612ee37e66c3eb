#include "support/fake_clock.h"

#include <utility>

void FakeClock::At(int64_t atMs, std::function<void()> action) {
  script.emplace(atMs, std::move(action));
}

bool FakeClock::Ready() const {
  for (const auto& p : probes)
    if (p()) return true;
  return false;
}

bool FakeClock::Advance(int64_t until) {
  bool ran = false;
  while (!script.empty() && (until < 0 || script.begin()->first <= until)) {
    auto it = script.begin();
    if (it->first > now) now = it->first;
    auto action = std::move(it->second);
    script.erase(it);
    action();
    ran = true;
    if (until < 0) return ran;  // one scripted moment at a time
  }
  if (until > now) now = until;
  return ran;
}

void FakeClock::SleepMs(int64_t ms) {
  if (ms > 0) Advance(now + ms);
}

int FakeClock::WaitReadable(std::span<const int>, int64_t timeoutMs) {
  ++waits;
  timeouts.push_back(timeoutMs);
  if (Ready()) return 0;
  const int64_t deadline = timeoutMs < 0 ? -1 : now + timeoutMs;
  // A scripted moment before the deadline ends the wait there: it typed a key,
  // or changed something else (the carrier) that the program should look at.
  if (!script.empty() && (deadline < 0 || script.begin()->first <= deadline)) {
    Advance(-1);
    return Ready() ? 0 : -1;
  }
  if (deadline < 0) throw WaitedForever{now};
  now = deadline;
  return -1;
}
