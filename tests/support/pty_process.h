// Runs a built program under a pseudo-terminal, the way a sysop starts it, and
// reads what it shows through the screen model.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/screen.h"

class PtyProcess {
 public:
  struct Options {
    std::string directory = ".";
    std::vector<std::string> env;  // "NAME=value", added to the test's environment
    bool utf8 = true;              // LANG=C.UTF-8 for the child; the screen decodes UTF-8
    int cols = 80, rows = 25;
    // false: the terminal is not the child's controlling terminal (a pane of
    // a terminal multiplexer, an ssh session in another process group), so
    // closing it sends the child no SIGHUP.
    bool controlling = true;
  };

  PtyProcess(const std::string& program, const std::vector<std::string>& args, const Options& options);
  ~PtyProcess();
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  void Send(std::string_view bytes);
  // Reads output until the predicate holds on the screen or the time is up.
  bool WaitFor(const std::function<bool(const ScreenModel&)>& done, int timeoutMs = 5000);
  bool WaitForText(std::string_view text, int timeoutMs = 5000);
  // Reads output for a while (to let a program settle).
  void Drain(int ms);
  // Waits for the end; returns the exit code, 128 + signal when killed by one,
  // or -1 when it did not end in time (it is then killed).
  int WaitExit(int timeoutMs = 10000);
  void Signal(int sig);
  // Closes the terminal's master side, as a closed window or pane does.
  void CloseTerminal();

  pid_t pid() const { return pid_; }
  const ScreenModel& screen() const { return screen_; }
  const std::string& output() const { return output_; }  // every byte received

 private:
  bool ReadOnce(int timeoutMs);
  pid_t pid_ = -1;
  int master_ = -1;
  bool utf8_;
  bool exited_ = false;
  int status_ = 0;
  ScreenModel screen_;
  std::string output_;
};

// A fresh temporary directory, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }
  void Write(std::string_view name, std::string_view bytes) const;
  std::string Read(std::string_view name) const;
  bool Exists(std::string_view name) const;

 private:
  std::string path_;
};
