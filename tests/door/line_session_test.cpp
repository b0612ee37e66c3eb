// The door's key waits over the real drivers: a telnet socket pair and a
// pseudo-terminal as the serial device, with the fake clock standing in for
// the minutes of silence.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "door/door_session.h"
#include "door/input.h"
#include "door/keys.h"
#include "door/serial.h"
#include "platform/console.h"
#include "platform/terminal.h"
#include "runtime/exit.h"
#include "runtime/output.h"
#include "runtime/timer.h"
#include "support/door_run.h"
#include "support/fake_clock.h"
#include "support/fake_line.h"
#include "support/screen.h"

namespace {

std::string ReadFor(int fd, int ms) {
  std::string got;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) break;
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  return got;
}

class LineSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLocalKeyboard(session, nullptr);
    clock.AddInputProbe([this] { return RemoteCharAvailable(door.session); });
    Display.localMode = false;
    Display.mirrorLocal = true;
    SetLocalDisplay(kEmulationAnsi);
  }
  void TearDown() override {
    unsetenv("VANTO_COM1");
    if (peer >= 0) close(peer);
  }

  // A telnet caller on a socket pair; the door's end is handed over.
  void TelnetCaller() {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    peer = fds[1];
    door.session.caller.fossilOptions = kDeinitFossil;  // the door closes its end at exit
    SetHandOver(door.session, HandOverKind::kSocket, fds[0], "door32.sys");
    ASSERT_EQ(OpenComms(door.session), 0);
    ReadFor(peer, 20);  // the door's option offers
  }

  // Reads keys until the program ends; returns the exit code (-1: it did not end).
  int ReadUntilEnd(std::string& keys) {
    try {
      for (int i = 0; i < 100; ++i) keys += DoorReadKey(session);
    } catch (const ProgramEnded& e) {
      return e.code;
    }
    return -1;
  }

  std::string LocalRow1() {
    platform::LocalTerminal().Flush();
    ScreenModel screen;
    screen.FeedCp437(local);
    return screen.Row(1);
  }

  FakeClock clock;
  DoorRunState door{clock, "ERR.LOG"};
  std::string& local = door.local;
  DoorSession& session = door.session;
  int peer = -1;
};

TEST_F(LineSessionTest, TwoMinutesOfSilenceRingThenEnd) {
  TelnetCaller();
  std::string keys;
  EXPECT_EQ(ReadUntilEnd(keys), 0);
  EXPECT_EQ(keys, "");
  EXPECT_EQ(clock.now, 120000);
  std::string sent = ReadFor(peer, 50);
  EXPECT_EQ(sent.substr(0, 1), "\x07");  // the bell at one minute...
  EXPECT_EQ(sent.find('\x07', 1), 1u);   // ...and the one of the end
  EXPECT_EQ(LocalRow1(), "Program timeout.  No input for 2 minutes.");
}

TEST_F(LineSessionTest, CallerHangingUpEndsTheWait) {
  TelnetCaller();
  clock.At(30000, [this] {
    close(peer);
    peer = -1;
  });
  std::string keys;
  EXPECT_EQ(ReadUntilEnd(keys), 0);
  EXPECT_LE(clock.now, 60000);
  EXPECT_TRUE(door.session.caller.carrierLost);
  EXPECT_EQ(LocalRow1(), "Program timeout.  Carrier Dropped.");
}

TEST_F(LineSessionTest, TelnetKeysArriveAsTheGameKnowsThem) {
  TelnetCaller();
  const std::string IAC = "\xFF";
  // Negotiation among the keys, an up-arrow, DEL, CR LF and CR NUL.
  std::string typed = IAC + "\xFD\x18" + "\x1b[A" + "a" + IAC + "\xFB\x1F" + "\x7f" + "\r\n" + "b" +
                      std::string("\r\0", 2) + IAC + IAC + "\x1bOB";
  ASSERT_EQ(write(peer, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  std::string keys;
  for (int i = 0; i < 7; ++i) keys += DoorReadKey(session);
  EXPECT_EQ(keys, std::string("8a\x7f\rb\r\xFF", 7));
  EXPECT_EQ(DoorReadKey(session), '2');
  // The door refused what it does not do.
  std::string answers = ReadFor(peer, 50);
  EXPECT_NE(answers.find("\xFF\xFC\x18"), std::string::npos);  // WONT TTYPE
  EXPECT_NE(answers.find("\xFF\xFE\x1F"), std::string::npos);  // DONT NAWS
}

TEST_F(LineSessionTest, SerialDeviceThroughVantoCom) {
  int master, slave;
  char name[256];
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  fcntl(master, F_SETFD, FD_CLOEXEC);
  setenv("VANTO_COM1", name, 1);
  door.session.caller.portIndex = 0;
  ASSERT_EQ(OpenComms(door.session), 0);
  EXPECT_EQ(CommDescription(door.session), " Internal Comm Active");
  ASSERT_EQ(write(master, "\x1b[Cq", 4), 4);
  EXPECT_EQ(DoorReadKey(session), '6');
  EXPECT_EQ(DoorReadKey(session), 'q');
  DoorWrite("hello\xFF", true);
  DoorFlushOutput();
  EXPECT_EQ(ReadFor(master, 50), "hello\xFF\r\n");  // no telnet on a serial line
  close(master);  // the modem hangs up
  std::string keys;
  EXPECT_EQ(ReadUntilEnd(keys), 0);
  EXPECT_EQ(LocalRow1(), "Program timeout.  Carrier Dropped.");
  close(slave);
}

TEST_F(LineSessionTest, StatusLineStaysOnTheLocalSide) {
  TelnetCaller();
  door.session.caller.userName = "Neo";
  door.session.caller.userNameKnown = true;
  DoorClearScreen();  // redraws the status line
  DoorFlushOutput();
  std::string sent = ReadFor(peer, 50);
  EXPECT_EQ(sent, "\x1b[2J");
  platform::LocalTerminal().Flush();
  EXPECT_NE(local.find("[F2] toggle Neo"), std::string::npos);
}

// A line whose sends make no progress.
class StalledLine : public FakeLine {
 public:
  bool Stalled() const override { return stalled; }
  bool stalled = false;
};

TEST_F(LineSessionTest, StalledSendEndsAsATimeOut) {
  StalledLine line;
  SetRemoteLine(door.session, &line);
  SendText(door.session, "screen");
  line.stalled = true;  // the next flush gave up after its minute
  int code = -1;
  try {
    FlushRemote(door.session);
  } catch (const ProgramEnded& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 0);
  EXPECT_EQ(LocalRow1(), "Program timeout.  No input for 2 minutes.");  // the carrier is still there
  SetRemoteLine(door.session, nullptr);
}

TEST_F(LineSessionTest, CarrierGoneOnSendEnds) {
  FakeLine line;
  SetRemoteLine(door.session, &line);
  line.carrier = false;
  int code = -1;
  try {
    SendText(door.session, "screen");
    FlushRemote(door.session);
  } catch (const ProgramEnded& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(door.session.caller.carrierLost);
  EXPECT_EQ(LocalRow1(), "Program timeout.  Carrier Dropped.");
  // With /K a lost carrier is never noticed.
  door.Restart();
  Display.localMode = false;
  door.session.caller.carrierCheck = false;
  SetRemoteLine(door.session, &line);
  SendText(door.session, "more");
  FlushRemote(door.session);
  EXPECT_FALSE(door.session.caller.carrierLost);
  SetRemoteLine(door.session, nullptr);
}

}  // namespace
