// The one pseudo-random generator of both programs.
#pragma once

#include <cstdint>

// Seeds from VANTO_SEED when it is set, otherwise from the time of day.
void Randomize();
// Seeds with a fixed value (tests, replays).
void SetRandomSeed(uint32_t seed);
// A uniformly drawn integer from 0 to n - 1; 0 when n is 0 or less.
int32_t Random(int32_t n);
