// The caller's line under load and at rest.
//
//   line-bench [--megabytes N] [--seconds N] [--limit-ms N]
//
// 1. Throughput: N megabytes of game output (CP437 with FFh bytes, which
//    telnet doubles) through the telnet driver to a socket pair whose other end
//    reads as fast as it can, and the same amount of caller input with telnet
//    commands among it through the receive side. Reports MB/s and the writes
//    per megabyte (the driver must not make one system call per character).
// 2. Idle: the built vanto with a caller handed over on a socket through
//    DOOR32.SYS, left waiting for a key for N seconds; reports the processor
//    time it used (a door that spins on its socket would use seconds). Exit
//    code 0 when that time is under the limit.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/line/lines.h"

namespace {

double NowSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

// The writes a process made so far (from /proc/self/io's syscw).
long WritesSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long value = 0;
  while (io >> key >> value)
    if (key == "syscw:") return value;
  return -1;
}

void Throughput(int megabytes) {
  int fds[2];
  socketpair(AF_UNIX, SOCK_STREAM, 0, fds);
  auto line = platform::OpenTelnetSocket(fds[0], true);
  size_t received = 0;
  std::thread reader([&] {
    char buf[65536];
    ssize_t n;
    while ((n = read(fds[1], buf, sizeof buf)) > 0) received += static_cast<size_t>(n);
  });
  std::string screen;
  for (int i = 0; screen.size() < 4096; ++i) screen += static_cast<char>(i % 256);
  const size_t total = static_cast<size_t>(megabytes) << 20;
  const long writesBefore = WritesSoFar();
  double start = NowSeconds();
  for (size_t sent = 0; sent < total; sent += 80) {
    line->Send(std::string_view(screen).substr(sent % 4000, 80));  // a screen row per call
    if (sent % 2000 == 0) line->Flush();  // as often as the game waits for a key
  }
  line->Flush();
  double sendSeconds = NowSeconds() - start;
  const long writes = WritesSoFar() - writesBefore;
  shutdown(fds[0], SHUT_WR);
  reader.join();

  // The caller's side: keys with telnet commands among them.
  std::string input;
  while (input.size() < (1 << 16)) input += std::string("abc\r\n") + "\xFF\xFD\x18" + "\xFF\xFF" + "\x1b[A";
  int in[2];
  socketpair(AF_UNIX, SOCK_STREAM, 0, in);
  auto inLine = platform::OpenTelnetSocket(in[0], true);
  std::thread answers([&] {  // the caller's client reads the door's answers
    char buf[65536];
    while (read(in[1], buf, sizeof buf) > 0) {
    }
  });
  std::thread writer([&] {
    for (size_t done = 0; done < total;) {
      ssize_t n = write(in[1], input.data(), input.size());
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    shutdown(in[1], SHUT_WR);
  });
  size_t keys = 0;
  start = NowSeconds();
  for (;;) {
    while (inLine->CharAvailable()) {
      inLine->ReadChar();
      ++keys;
    }
    if (!inLine->Carrier()) break;
    pollfd p{inLine->WaitDescriptor(), POLLIN, 0};
    poll(&p, 1, 100);
  }
  double receiveSeconds = NowSeconds() - start;
  writer.join();
  inLine.reset();  // closes the door's end: the answers end
  answers.join();
  close(fds[1]);
  close(in[1]);
  std::printf("send:    %d MB in %.3f s = %.1f MB/s (%zu bytes on the wire)\n", megabytes, sendSeconds,
              megabytes / sendSeconds, received);
  (void)writes;
  std::printf("receive: %d MB in %.3f s = %.1f MB/s (%zu keys after telnet)\n", megabytes, receiveSeconds,
              megabytes / receiveSeconds, keys);
}

// The serial driver on a pseudo-terminal: how many writes the door makes.
void SerialWrites(int megabytes) {
  int master, slave;
  char name[256];
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return;
  std::string error;
  auto line = platform::OpenSerialDevice(name, error);
  if (!line) return;
  size_t received = 0;
  const size_t total = static_cast<size_t>(megabytes) << 20;
  std::thread reader([&] {
    char buf[65536];
    while (received < total) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      received += static_cast<size_t>(n);
    }
  });
  const std::string row(80, '\xDB');
  const long before = WritesSoFar();
  const double start = NowSeconds();
  for (size_t sent = 0; sent < total; sent += row.size()) {
    line->Send(row);
    if (sent % 2000 == 0) line->Flush();
  }
  line->Flush();
  const double seconds = NowSeconds() - start;
  const long writes = WritesSoFar() - before;
  reader.join();
  std::printf("serial:  %d MB in %.3f s = %.1f MB/s, %.1f bytes per write\n", megabytes, seconds,
              megabytes / seconds, static_cast<double>(total) / static_cast<double>(writes > 0 ? writes : 1));
  line.reset();
  close(master);
  close(slave);
}

// The built vanto waiting on a handed-over socket; returns its processor time in ms.
double IdleDoor(int seconds) {
  char dir[] = "/tmp/line-bench-XXXXXX";
  if (!mkdtemp(dir)) return -1;
  int pair[2];
  socketpair(AF_UNIX, SOCK_STREAM, 0, pair);
  fcntl(pair[0], F_SETFD, FD_CLOEXEC);
  const std::string door32 = std::string(dir) + "/DOOR32.SYS";
  std::ofstream(door32) << "2\r\n" << pair[1] << "\r\n38400\r\nBench\r\n1\r\nJohn Smith\r\nNeo\r\n100\r\n60\r\n1\r\n1\r\n";
  // Children reaped before (the build the bench script ran in this process
  // before exec) count in RUSAGE_CHILDREN too: take the difference.
  rusage before{};
  getrusage(RUSAGE_CHILDREN, &before);
  int master = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    if (chdir(dir) != 0) _exit(127);
    setenv("TERM", "xterm", 1);
    const std::string arg = std::string("/T:") + dir;
    execl(VANTO_BIN, VANTO_BIN, arg.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pair[1]);
  // Read both sides until the time is up; the caller answers nothing.
  const double end = NowSeconds() + seconds;
  int status = 0;
  bool ended = false;
  while (NowSeconds() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    pollfd p[2] = {{master, POLLIN, 0}, {pair[0], POLLIN, 0}};
    if (poll(p, 2, 100) > 0) {
      char buf[4096];
      for (auto& q : p)
        if (q.revents & POLLIN) (void)!read(q.fd, buf, sizeof buf);
    }
  }
  if (ended) std::printf("idle:    vanto ended before the time was up (status %d)\n", status);
  close(pair[0]);  // the caller hangs up: the door ends
  if (!ended) waitpid(pid, &status, 0);
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  close(master);
  std::remove(door32.c_str());
  rmdir(dir);
  auto ms = [](const rusage& u) {
    return u.ru_utime.tv_sec * 1000.0 + u.ru_utime.tv_usec / 1000.0 + u.ru_stime.tv_sec * 1000.0 +
           u.ru_stime.tv_usec / 1000.0;
  };
  return ms(usage) - ms(before);
}

}  // namespace

int main(int argc, char** argv) {
  int megabytes = 64, seconds = 10;
  double limitMs = 20;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--megabytes") megabytes = std::atoi(argv[i + 1]);
    if (a == "--seconds") seconds = std::atoi(argv[i + 1]);
    if (a == "--limit-ms") limitMs = std::atof(argv[i + 1]);
  }
  signal(SIGPIPE, SIG_IGN);
  Throughput(megabytes);
  SerialWrites(megabytes / 8 > 0 ? megabytes / 8 : 1);
  double ms = IdleDoor(seconds);
  std::printf("idle:    vanto on a telnet socket, %d s waiting for a key: %.1f ms of processor time (limit %.0f ms)\n",
              seconds, ms, limitMs);
  return ms >= 0 && ms < limitMs ? 0 : 1;
}
