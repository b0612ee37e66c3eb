#include "platform/later_close.h"

#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {
namespace {

struct Closer {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<int> waiting;
  bool running = false;
  bool closing = false;  // the worker is closing one it took
};

// The process's one closing worker and its queue, process-wide as the thread
// is. Never destroyed: a program may end (an exit handler, the I/O error stop)
// while the detached worker still waits on it.
Closer& TheCloser() {
  // NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the worker thread's, process-wide as it is
  static Closer* closer = new Closer;
  return *closer;
}

void Work(Closer& c) {
  std::unique_lock<std::mutex> lock(c.mutex);
  for (;;) {
    c.changed.wait(lock, [&c] { return !c.waiting.empty(); });
    const int fd = c.waiting.front();
    c.waiting.pop_front();
    c.closing = true;
    lock.unlock();
    ::close(fd);  // what it frees is the file system's business; nothing to report
    lock.lock();
    c.closing = false;
    c.changed.notify_all();
  }
}

}  // namespace

void CloseLater(int fd) {
  if (fd < 0) return;
  Closer& c = TheCloser();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (!c.running) {
    try {
      std::thread(Work, std::ref(c)).detach();
      c.running = true;
    } catch (const std::system_error&) {
      ::close(fd);  // no thread to be had: closed here, as it would have been
      return;
    }
  }
  c.waiting.push_back(fd);
  c.changed.notify_all();
}

void FinishLaterCloses() {
  Closer& c = TheCloser();
  std::unique_lock<std::mutex> lock(c.mutex);
  c.changed.wait(lock, [&c] { return c.waiting.empty() && !c.closing; });
}

}  // namespace platform
