#include "runtime/random.h"

#include <array>
#include <cstdlib>
#include <random>
#include <string>

#include "platform/files.h"
#include "platform/random_source.h"

namespace {

// The random source of the run: one generator per process, seeded once at its
// start (VANTO_SEED makes every draw of the run repeatable), whichever code
// draws; and the test hook that scripts the draws instead.
struct RandomSource {
  std::mt19937 generator{1};
  RandomHook testHook;
};

RandomSource& Source() {
  static RandomSource source;  // the run's one sequence of draws
  return source;
}

std::mt19937& Generator() { return Source().generator; }

}  // namespace

void SetRandomHook(RandomHook hook) { Source().testHook = std::move(hook); }

void SetRandomSeed(uint32_t seed) { Generator().seed(seed); }

void SeedRandomForRun() {
  std::string seed = platform::GetEnv("VANTO_SEED");
  if (!seed.empty()) {
    SetRandomSeed(static_cast<uint32_t>(std::strtoul(seed.c_str(), nullptr, 10)));
    return;
  }
  // The whole state of the generator from the kernel's random source, in one
  // call (std::random_device asks the processor for each word, which took
  // 12 ms of a door's start here).
  std::array<uint32_t, std::mt19937::state_size> words;
  if (!platform::FillFromKernelRandom(words.data(), sizeof words)) {
    std::random_device source;
    for (uint32_t& w : words) w = source();
  }
  std::seed_seq sequence(words.begin(), words.end());
  Generator().seed(sequence);
}

int32_t Random(int32_t n) {
  if (const RandomHook& hook = Source().testHook) return hook(n);
  if (n <= 0) return 0;
  std::uniform_int_distribution<int32_t> d(0, n - 1);
  return d(Generator());
}
