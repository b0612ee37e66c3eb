/*
 * Draws random numbers from one shared generator, unless an installed hook answers instead.
 */
#include "door/random.h"

#include <cstdlib>
#include <random>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"

namespace {

std::mt19937& Generator() {
  static std::mt19937 gen(1);
  return gen;
}

RandomHook& Hook() {
  static RandomHook hook;
  return hook;
}

}  // namespace

void SetRandomHook(RandomHook hook) { Hook() = std::move(hook); }

void SetRandomSeed(uint32_t seed) { Generator().seed(seed); }

void Randomize() {
  std::string seed = platform::GetEnv("VANTO_SEED");
  if (!seed.empty()) {
    SetRandomSeed(static_cast<uint32_t>(std::strtoul(seed.c_str(), nullptr, 10)));
    return;
  }
  platform::DateTime t = platform::CurrentClock().LocalNow();
  // Hundredths of a second since midnight: 01:00:00.50 gives 360050, and the day's last, 8639999,
  // fits 32 bits.
  SetRandomSeed(((t.hour * 60u + t.minute) * 60u + t.second) * 100u + t.hundredths);
}

int32_t Random(int32_t n) {
  // The hook comes before the range check, so it also receives n of zero or less.
  if (Hook()) return Hook()(n);
  if (n <= 0) return 0;
  std::uniform_int_distribution<int32_t> d(0, n - 1);
  return d(Generator());
}
