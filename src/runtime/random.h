// The one pseudo-random generator of both programs.
#pragma once

#include <cstdint>
#include <functional>

// Seeds the generator once per run, at the start of each program: from
// VANTO_SEED when it is set (every draw of the run repeatable, for tests and
// replays), otherwise from the system's random source, so that no two runs
// draw the same sequence and no draw can be foretold from the clock.
void SeedRandomForRun();
// Seeds with a fixed value (tests, replays).
void SetRandomSeed(uint32_t seed);
// A uniformly drawn integer from 0 to n - 1; 0 when n is 0 or less.
int32_t Random(int32_t n);

// Tests that must pin draws script them: while a hook is set, Random(n) returns
// what the hook gives for n. Passing nullptr restores the generator.
using RandomHook = std::function<int32_t(int32_t n)>;
void SetRandomHook(RandomHook hook);
