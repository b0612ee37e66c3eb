/*
 * Ends the process, writes reports past stdio's buffer and finds the executable's directory
 * through /proc.
 */
#include "platform/process.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <climits>

namespace platform {

void ExitProcess(int code) {
  std::fflush(nullptr);
  std::exit(code);
}

void WriteReport(const std::string& text, bool toStderr) {
  // Text already buffered for standard output goes first, so the report cannot overtake it.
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

std::string OwnExecutableDirectory() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  const std::string exe(path, static_cast<size_t>(n));
  const size_t slash = exe.rfind('/');
  // The root keeps its slash: "/door" gives "/", "/bbs/door" gives "/bbs".
  return slash == std::string::npos ? "" : exe.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace platform
