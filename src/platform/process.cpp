/*
 * Ends the process through the normal exit path and writes reports past the stdio buffers.
 */
#include "platform/process.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace platform {

void ExitProcess(int code) {
  std::fflush(nullptr);
  std::exit(code);
}

void WriteReport(const std::string& text, bool toStderr) {
  // Text still buffered by stdio goes out first, so the report lands after it.
  std::fflush(stdout);
  int fd = toStderr ? STDERR_FILENO : STDOUT_FILENO;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

}  // namespace platform
