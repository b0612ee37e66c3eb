// libFuzzer's entry for one target; the build names the target's function in
// VANTO_FUZZ_ENTRY.
#include "fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return VANTO_FUZZ_ENTRY(data, size);
}
