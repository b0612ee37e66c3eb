// Random bytes from the kernel's source (getrandom), for seeding.
#pragma once

#include <cstddef>

namespace platform {

// Fills `buffer` with `size` random bytes in one call or a few; false when
// the kernel's source cannot be had (the caller then seeds another way).
bool FillFromKernelRandom(void* buffer, size_t size);

}  // namespace platform
