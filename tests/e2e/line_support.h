// The caller's side of a handed-over connection, for the tests that run the
// built vanto as a BBS does: what the door sends is read into a screen model
// (code page 437, as a BBS caller's terminal shows it), after the telnet
// commands in it are taken out and noted.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/screen.h"

class CallerEnd {
 public:
  // The caller's terminal: code page 437 (a BBS caller's) unless `utf8`; it
  // answers cursor-position questions as a real terminal does.
  CallerEnd(int fd, bool telnet, bool utf8 = false) : fd_(fd), telnet_(telnet), utf8_(utf8) {
    AnswerQuestions(true);
  }
  ~CallerEnd();
  CallerEnd(const CallerEnd&) = delete;
  CallerEnd& operator=(const CallerEnd&) = delete;

  void Send(std::string_view bytes);
  // Whether the terminal answers cursor-position questions (a real one does;
  // one without ANSI, or a program that reads the line, does not).
  void AnswerQuestions(bool on) {
    if (on)
      screen_.SetAnswerSink([this](std::string_view answer) { Send(answer); });
    else
      screen_.SetAnswerSink(nullptr);
  }
  // Reads until the predicate holds on the screen, the other end closes or
  // the time is up.
  bool WaitFor(const std::function<bool(const ScreenModel&)>& done, int timeoutMs = 5000);
  bool WaitForText(std::string_view text, int timeoutMs = 5000);
  // Reads for a while.
  void Drain(int ms);
  // Waits for the end of the connection (end of file or an error).
  bool WaitClosed(int timeoutMs = 5000);
  void Close();

  const ScreenModel& screen() const { return screen_; }
  const std::string& data() const { return data_; }       // bytes without telnet commands
  const std::string& commands() const { return commands_; }  // the telnet commands received
  bool closed() const { return closed_; }
  int fd() const { return fd_; }

 private:
  bool ReadOnce(int timeoutMs);
  void Take(std::string_view bytes);

  int fd_;
  bool telnet_;
  bool utf8_;
  bool closed_ = false;
  ScreenModel screen_;
  std::string data_, commands_;
  // Telnet parser state: 0 data, 1 after IAC, 2 option byte, 3 inside SB, 4 IAC inside SB.
  int state_ = 0;
  std::string command_;
};

// Waits for the text on the caller's screen; the failure message shows the screen.
inline ::testing::AssertionResult Shows(CallerEnd& caller, std::string_view text, int timeoutMs = 5000) {
  if (caller.WaitForText(text, timeoutMs)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the caller sees no \"" << text << "\" on\n" << caller.screen().Dump();
}

// A child process (vanto unless said otherwise) started the way a BBS starts a door: given descriptors
// in place of standard input, output and error, others inherited as they are.
class DoorProcess {
 public:
  struct Options {
    std::string program = VANTO_BIN;
    std::string directory;
    std::vector<std::string> env;  // "NAME=value"
    int stdinFd = -1, stdoutFd = -1, stderrFd = -1;  // -1: /dev/null
    bool ordinaryUser = false;  // run as an ordinary user (support/ordinary_user.h; exit 125 if not possible)
  };
  DoorProcess(const std::vector<std::string>& args, const Options& options);
  // Asks it to end (SIGTERM) and waits.
  void Stop();
  ~DoorProcess();
  // The exit code, 128 + signal, or -1 when it did not end in time (then killed).
  int WaitExit(int timeoutMs = 10000);
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = 0;
};

// A DOOR32.SYS handing over `handle` (comm type 0 local or stdio, 1 serial,
// 2 telnet socket) for the caller John Smith, alias `alias`, 45 minutes left.
std::string Door32(int commType, int handle, const std::string& alias = "Neo");

// From the ANSI question: a yes, then from the lobby a default game created
// under the name typed, up to the lobby listing it (`shown`). Returns "" or
// what the caller did not get to see, with the screen.
std::string CreateGameFromTheStart(CallerEnd& caller, const std::string& typed, const std::string& shown);

// From the lobby menu: enters the first game and founds the planet Terra led
// by Bossman, through the game's introduction up to the main menu. Returns ""
// or what the caller did not get to see, with the screen.
std::string FoundPlanetInFirstGame(CallerEnd& caller);

// Reads everything from fd until end of file or the time is up.
std::string ReadAll(int fd, int timeoutMs = 5000);
// Marks a descriptor close-on-exec (the test's own end of a connection).
void CloseOnExec(int fd);

// A connection to the loopback port, close-on-exec; -1 when refused.
int ConnectLoopback(int port);
// A loopback TCP port nobody listens on at the moment.
int FreePort();
// True once something listens on the loopback port (read from /proc, so that
// looking does not take a connection a listener accepts).
bool Listening(int port);
// Waits up to 3 s for a listener on the port.
bool WaitListening(int port);
