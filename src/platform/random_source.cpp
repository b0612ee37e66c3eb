/*
 * Repeats getrandom until the buffer is full, since a call may give fewer bytes or be interrupted;
 * size 0 succeeds at once.
 */
#include "platform/random_source.h"

#include <sys/random.h>

#include <cerrno>

namespace platform {

bool FillFromKernelRandom(void* buffer, size_t size) {
  auto* p = static_cast<unsigned char*>(buffer);
  for (size_t done = 0; done < size;) {
    const ssize_t n = ::getrandom(p + done, size - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace platform
