#include "platform/line/console_keyboard.h"
#include "platform/line/lines.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// What the child reports on its terminal, read until it ends.
std::string ReadAll(int master, int timeoutMs = 3000) {
  std::string out;
  char buf[256];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) break;
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

// Reads what the child reports until `text` has come (false after 3 s of silence).
bool ReadUntil(int master, std::string& out, const char* text) {
  char buf[256];
  while (out.find(text) == std::string::npos) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 3000) <= 0) return false;
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) return false;
    out.append(buf, static_cast<size_t>(n));
  }
  return true;
}

void Say(const std::string& s) {
  ssize_t ignored = write(STDOUT_FILENO, s.data(), s.size());
  (void)ignored;
}

bool Canonical() {
  termios t{};
  tcgetattr(STDIN_FILENO, &t);
  return (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
}

}  // namespace

// The sysop's terminal: raw while the door runs (no echo, Ctrl-C a key, bytes
// as typed), its settings back afterwards.
TEST(ConsoleKeyboard, RawWhileOpenRestoredWhenClosed) {
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    platform::LocalKeyboard* kb = platform::OpenConsoleKeyboard();
    if (!kb) _exit(3);
    Say(std::string("open canonical=") + (Canonical() ? "1" : "0") + "\r\n");
    std::string got;
    while (got.find('q') == std::string::npos) {
      pollfd p{kb->WaitDescriptor(), POLLIN, 0};
      poll(&p, 1, 2000);
      if (!kb->Read(got)) _exit(4);
    }
    char hex[8];
    std::string shown = "got=";
    for (unsigned char c : got) {
      std::snprintf(hex, sizeof hex, "%02x", c);
      shown += hex;
    }
    Say(shown + "\r\n");
    platform::CloseConsoleKeyboard();
    Say(std::string("closed canonical=") + (Canonical() ? "1" : "0") + "\r\n");
    _exit(0);
  }
  std::string out;
  ASSERT_TRUE(ReadUntil(master, out, "open")) << out;
  const char typed[] = "a\r\x03\x1b[Aq";
  ASSERT_EQ(write(master, typed, sizeof typed - 1), static_cast<ssize_t>(sizeof typed - 1));
  out += ReadAll(master);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  EXPECT_NE(out.find("open canonical=0"), std::string::npos) << out;
  // CR stays CR, Ctrl-C is a byte, nothing was echoed.
  EXPECT_NE(out.find("got=610d031b5b4171"), std::string::npos) << out;
  EXPECT_EQ(out.find("a\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("closed canonical=1"), std::string::npos) << out;
}

// The first SIGTERM only asks for an orderly end (the key wait acts on it); a
// program that does not end then is ended by the second, terminal restored.
TEST(ConsoleKeyboard, TerminalRestoredWhenTheProgramIsKilled) {
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (!platform::OpenConsoleKeyboard()) _exit(3);
    Say("open\r\n");
    // Looks again every few milliseconds: a signal that came before a pause()
    // would otherwise leave the child waiting forever.
    bool told = false;
    for (;;) {
      if (!told && platform::EndingSignal() == SIGTERM) {
        Say("asked\r\n");
        told = true;
      }
      usleep(5000);
    }
  }
  std::string out;
  ASSERT_TRUE(ReadUntil(master, out, "open")) << out;
  // The slave's settings are visible through the master.
  termios t{};
  ASSERT_EQ(tcgetattr(master, &t), 0);
  EXPECT_FALSE(t.c_lflag & ICANON);
  kill(pid, SIGTERM);
  ASSERT_TRUE(ReadUntil(master, out, "asked")) << out;
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  ASSERT_EQ(tcgetattr(master, &t), 0);
  EXPECT_TRUE(t.c_lflag & ICANON);
  EXPECT_TRUE(t.c_lflag & ECHO);
  close(master);
}

// The keyboard takes SIGHUP over from the caller's line: one hang-up must
// still reach both (the line drops its carrier and stops sending, the key wait
// ends), and a second one ends the program at once.
TEST(ConsoleKeyboard, AHangUpReachesTheLineToo) {
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    platform::WatchHangupSignal();
    if (!platform::OpenConsoleKeyboard()) _exit(3);
    raise(SIGHUP);
    Say("line=" + std::to_string(platform::HangupSignalled()) +
        " ending=" + std::to_string(platform::EndingSignal() == SIGHUP) + "\r\n");
    raise(SIGHUP);
    _exit(4);
  }
  const std::string out = ReadAll(master);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_NE(out.find("line=1 ending=1"), std::string::npos) << out;
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << status;
  close(master);
}

TEST(ConsoleKeyboard, NoKeyboardWithoutATerminal) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, STDIN_FILENO);
    _exit(platform::OpenConsoleKeyboard() == nullptr ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
