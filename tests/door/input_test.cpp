#include "door/input.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "door/charset_probe.h"
#include "door/door_session.h"
#include "door/keys.h"
#include "door/serial.h"
#include "platform/console.h"
#include "platform/line/console_keyboard.h"
#include "platform/line/lines.h"
#include "platform/terminal.h"
#include "runtime/exit.h"
#include "runtime/output.h"
#include "runtime/random.h"
#include "runtime/timer.h"
#include "support/door_run.h"
#include "support/fake_clock.h"
#include "support/fake_keyboard.h"
#include "support/fake_line.h"
#include "support/screen.h"

namespace {

const std::string ESC = "\x1b";
const std::string kF2 = ESC + "OQ", kF7 = ESC + "[18~", kF8 = ESC + "[19~", kF9 = ESC + "[20~",
                  kF10 = ESC + "[21~";
constexpr int64_t kMinute = 60000;

// A door with both sides scripted: the caller's line, the sysop's keyboard,
// the sysop's terminal captured, and a clock that moves only while the door waits.
class InputTest : public ::testing::Test {
 protected:
  FakeClock clock;
  DoorRunState door{clock, "ERR.LOG"};
  std::string& local = door.local;
  DoorSession& session = door.session;
  FakeLine line;
  FakeKeyboard keyboard;

  void SetUp() override {
    door.Restart();
    SetRemoteLine(door.session, &line);
    SetLocalKeyboard(session, &keyboard);
    clock.AddInputProbe([this] { return line.CharAvailable() || keyboard.HasInput(); });
  }
  void TearDown() override { SetRemoteLine(door.session, nullptr); }

  // A remote call mirrored on the sysop's screen.
  void RemoteCall(uint8_t localDisplay = kEmulationDirectConsole) {
    Display.localMode = false;
    Display.mirrorLocal = true;
    SetLocalDisplay(localDisplay);
    local.clear();
  }
  void LocalCall(uint8_t localDisplay = kEmulationDirectConsole) {
    SetLocalDisplay(localDisplay);
    local.clear();
  }
  std::string Local() {
    platform::LocalTerminal().Flush();
    std::string s;
    s.swap(local);
    return s;
  }
  // Runs the operation and returns the exit code it ended the program with (-1: it returned).
  int EndCode(const std::function<void()>& op) {
    try {
      op();
    } catch (const ProgramEnded& e) {
      return e.code;
    }
    return -1;
  }
  // The sysop's screen as the door left it.
  std::string LocalRow(ScreenModel& screen, int row) {
    screen.FeedUtf8(Local());
    return screen.Row(row);
  }
};

// ---- The key wait ----

TEST_F(InputTest, RemoteSilenceRingsAfterAMinuteAndEndsAfterTwo) {
  RemoteCall();
  std::vector<int64_t> bells;
  line.onSend = [&](std::string_view bytes) {
    if (bytes.find('\a') != std::string_view::npos) bells.push_back(clock.now);
  };
  EXPECT_EQ(EndCode([this] { DoorReadKey(session); }), 0);
  ASSERT_EQ(bells.size(), 2u);
  EXPECT_EQ(bells[0], kMinute);      // the bell
  EXPECT_EQ(bells[1], 2 * kMinute);  // the bell of the end, not a minute after the first
  EXPECT_EQ(clock.now, 2 * kMinute);
  EXPECT_EQ(line.Take(), "\a\a\r\n");
  EXPECT_LE(clock.waits, 4);  // it slept; it did not poll
  ScreenModel screen;
  EXPECT_EQ(LocalRow(screen, 1), "Program timeout.  No input for 2 minutes.");
  EXPECT_EQ(screen.Row(2), "Returning control to BBS.");
}

TEST_F(InputTest, AKeyBeforeTheEndIsReturnedAndTheNextWaitCountsAfresh) {
  RemoteCall();
  clock.At(90000, [this] { line.Type("k"); });
  EXPECT_EQ(DoorReadKey(session), 'k');
  EXPECT_EQ(line.Take(), "\a");
  EXPECT_EQ(InactivityTicks(), 0);
  // The next wait rings a minute after this key, at 150 s.
  std::vector<int64_t> bells;
  line.onSend = [&](std::string_view bytes) {
    if (bytes == "\a") bells.push_back(clock.now);
  };
  clock.At(170000, [this] { line.Type("j"); });
  EXPECT_EQ(DoorReadKey(session), 'j');
  EXPECT_EQ(bells, std::vector<int64_t>{150000});
}

TEST_F(InputTest, LocalModeWaitsForever) {
  LocalCall();
  clock.At(10 * 60 * kMinute, [this] { keyboard.Type("z"); });
  EXPECT_EQ(DoorReadKey(session), 'z');
  EXPECT_EQ(clock.now, 10 * 60 * kMinute);
  // With no key ever coming the wait has no deadline at all.
  try {
    DoorReadKey(session);
    ADD_FAILURE() << "returned without a key";
  } catch (const FakeClock::WaitedForever&) {
  }
  for (int64_t t : clock.timeouts) EXPECT_EQ(t, -1);
  EXPECT_EQ(Local().find('\a'), std::string::npos);
}

// The key wait's watch: run at the first wait after it is set and then only
// when it is due, so an idle door wakes once a second for it and a key typed
// meanwhile costs it nothing; a watch that throws ends the wait.
std::vector<int64_t> watchRuns;
int64_t (*watchAction)() = nullptr;
int64_t RecordWatch() {
  watchRuns.push_back(watchAction ? watchAction() : 0);
  return 1000;
}
struct WatchEnded {};

TEST_F(InputTest, TheWatchRunsOnceASecondWhileTheDoorWaits) {
  LocalCall();
  watchRuns.clear();
  watchAction = nullptr;
  SetKeyWaitWatch(session, RecordWatch);
  clock.At(3500, [this] { keyboard.Type("a"); });
  clock.At(3600, [this] { keyboard.Type("b"); });
  EXPECT_EQ(DoorReadKey(session), 'a');
  EXPECT_EQ(DoorReadKey(session), 'b');
  EXPECT_EQ(watchRuns.size(), 4u);  // at 0, 1000, 2000, 3000: none for the keys
  for (int64_t t : clock.timeouts) EXPECT_LE(t, 1000);
  // A watch that throws ends the wait (the lobby ends a visit so).
  watchAction = [] () -> int64_t { throw WatchEnded{}; };
  EXPECT_THROW(DoorReadKey(session), WatchEnded);
  EXPECT_LE(clock.now, 4600);
  SetKeyWaitWatch(session, nullptr);
  watchAction = nullptr;
  clock.At(clock.now + 10 * kMinute, [this] { keyboard.Type("c"); });
  clock.timeouts.clear();
  EXPECT_EQ(DoorReadKey(session), 'c');
  for (int64_t t : clock.timeouts) EXPECT_EQ(t, -1) << "without a watch the local wait has no deadline";
}

TEST_F(InputTest, CarrierLossEndsTheWaitAtOnce) {
  RemoteCall();
  clock.At(30000, [this] { line.carrier = false; });
  EXPECT_EQ(EndCode([this] { DoorReadKey(session); }), 0);
  EXPECT_EQ(clock.now, 30000);
  EXPECT_EQ(line.Take(), "");  // no bell for a caller who is gone
  EXPECT_TRUE(door.session.caller.carrierLost);
  ScreenModel screen;
  EXPECT_EQ(LocalRow(screen, 1), "Program timeout.  Carrier Dropped.");
  EXPECT_EQ(screen.Row(2), "Returning control to BBS.");
}

TEST_F(InputTest, TheCallersTimeRunningOutEndsTheCall) {
  RemoteCall();
  door.session.caller.timeKnown = true;
  Ticks.ticksLeft = kTicksPerMinute / 2;  // half a minute left
  clock.At(10000, [this] { line.Type("a"); });
  clock.At(20000, [this] { line.Type("b"); });
  EXPECT_EQ(DoorReadKey(session), 'a');
  EXPECT_EQ(DoorReadKey(session), 'b');
  EXPECT_EQ(EndCode([this] { DoorReadKey(session); }), 0);
  EXPECT_EQ(clock.now, 30000);
  EXPECT_EQ(line.Take(), "\r\nYour time is up.\r\n");
  ScreenModel screen;
  EXPECT_EQ(LocalRow(screen, 1), "Program timeout.  Time limit reached.");
  EXPECT_EQ(screen.Row(2), "Returning control to BBS.");
}

// A stdio door has no local screen: the caller is told why the call ends.
// On other lines the report stays on the sysop's screen (the tests above).
TEST_F(InputTest, AStdioCallerIsToldWhyTheCallEnds) {
  struct Case {
    const char* what;
    bool timeKnown;
    std::string told;
  };
  const Case cases[] = {
      {"silence", false, "\a\a\r\n\r\nProgram timeout.  No input for 2 minutes.\r\nReturning control to BBS.\r\n"},
      {"time used up", true,
       "\r\nYour time is up.\r\n\r\nProgram timeout.  Time limit reached.\r\nReturning control to BBS.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    door.Restart();
    UseStandardIo(door.session);
    SetRemoteLine(door.session, &line);
    Display.localMode = false;
    Display.mirrorLocal = false;
    door.session.caller.timeKnown = c.timeKnown;
    Ticks.ticksLeft = kTicksPerMinute / 2;
    line.Take();
    EXPECT_EQ(EndCode([this] { DoorReadKey(session); }), 0);
    EXPECT_EQ(line.Take(), c.told);
    EXPECT_EQ(Local(), "");
  }
  // A caller who hung up is told nothing.
  door.Restart();
  UseStandardIo(door.session);
  SetRemoteLine(door.session, &line);
  Display.localMode = false;
  line.carrier = false;
  EXPECT_EQ(EndCode([this] { DoorReadKey(session); }), 0);
  EXPECT_EQ(line.Take(), "");
}

TEST_F(InputTest, WithoutAKnownLimitTheTimeLeftDoesNotEndTheCall) {
  LocalCall();
  Ticks.ticksLeft = 10;
  clock.At(5 * kMinute, [this] { keyboard.Type("q"); });
  EXPECT_EQ(DoorReadKey(session), 'q');
  EXPECT_LT(TicksLeft(), 0);
}

TEST_F(InputTest, OutputIsFlushedBeforeTheWait) {
  RemoteCall();
  DoorWrite("Your choice? ", false);
  clock.At(5000, [this] {
    EXPECT_EQ(line.pending, "");
    EXPECT_EQ(line.sent, "Your choice? ");
    EXPECT_NE(local.find("Your choice? "), std::string::npos);
    line.Type("y");
  });
  EXPECT_EQ(DoorReadKey(session), 'y');
}

TEST_F(InputTest, TheCallersKeysComeFirstAndSplitSequencesAreWaitedFor) {
  RemoteCall();
  line.Type("r");
  keyboard.Type("l");
  EXPECT_EQ(DoorReadKey(session), 'r');
  EXPECT_EQ(DoorReadKey(session), 'l');
  // An up-arrow in two pieces 100 ms apart is the key 8.
  line.Type(ESC + "[");
  clock.At(clock.now + 100, [this] { line.Type("A"); });
  EXPECT_EQ(DoorReadKey(session), '8');
  // A lone ESC is the key ESC, a quarter of a second later.
  const int64_t t0 = clock.now;
  line.Type(ESC);
  EXPECT_EQ(DoorReadKey(session), 0x1B);
  EXPECT_EQ(clock.now - t0, 250);
  // On the sysop's keyboard a lone ESC takes 50 ms.
  keyboard.Type(ESC);
  EXPECT_EQ(DoorReadKey(session), 0x1B);
  EXPECT_EQ(clock.now - t0, 300);
}

TEST_F(InputTest, LocalFunctionAndCursorKeysReachNothing) {
  LocalCall();
  keyboard.Type(ESC + "OP" + ESC + "[A" + ESC + "[6~x");
  EXPECT_EQ(DoorReadKey(session), 'x');
  keyboard.Type(ESC + "OP");
  EXPECT_FALSE(DoorKeyAvailable(session));
}

TEST_F(InputTest, KeyAvailableFlushAndWait) {
  RemoteCall();
  EXPECT_FALSE(DoorKeyAvailable(session));
  line.Type("abc");
  EXPECT_TRUE(DoorKeyAvailable(session));
  keyboard.Type("d");
  DoorFlushInput(session);
  EXPECT_FALSE(DoorKeyAvailable(session));
  // Waiting for a key leaves it to be read.
  clock.At(clock.now + 3000, [this] { keyboard.Type("e"); });
  DoorWaitKeyAvailable(session);
  EXPECT_TRUE(DoorKeyAvailable(session));
  EXPECT_EQ(DoorReadKey(session), 'e');
}

// ---- The sysop's keys ----

TEST_F(InputTest, F7AndF8ChangeTheMinutesOnTheStatusLine) {
  RemoteCall();
  door.session.caller.userName = "Ann";
  door.session.caller.userNameKnown = true;
  door.session.caller.timeKnown = true;
  Ticks.ticksLeft = 30 * kTicksPerMinute;
  ScreenModel screen;
  keyboard.Type(kF8 + "x");
  EXPECT_EQ(DoorReadKey(session), 'x');
  EXPECT_EQ(TicksLeft(), 31 * kTicksPerMinute);
  EXPECT_EQ(LocalRow(screen, 25), "[F2] toggle Ann" + std::string(52, ' ') + "Time:   31.0");
  keyboard.Type(kF7 + kF7 + "y");
  EXPECT_EQ(DoorReadKey(session), 'y');
  EXPECT_EQ(TicksLeft(), 29 * kTicksPerMinute);
  EXPECT_EQ(LocalRow(screen, 25).substr(67), "Time:   29.0");
  // Outside state 1 the time changes but the line is not drawn.
  door.session.caller.statusLineState = 0;
  keyboard.Type(kF8 + "z");
  EXPECT_EQ(DoorReadKey(session), 'z');
  EXPECT_EQ(TicksLeft(), 30 * kTicksPerMinute);
  EXPECT_EQ(Local(), "");
}

TEST_F(InputTest, F7AndF8DoNothingWithoutATimeLimit) {
  RemoteCall();
  keyboard.Type(kF7 + kF8 + "x");
  EXPECT_EQ(DoorReadKey(session), 'x');
  EXPECT_EQ(TicksLeft(), kInitialTicksLeft);
  EXPECT_EQ(Local(), "");
}

TEST_F(InputTest, F2CyclesTheFourStatusLines) {
  RemoteCall();
  line.description = " Internal Comm Active";
  const std::string help = "[F2] toggle   [F7] less time   [F8] more time   [F9] hang up   [F10] exit";
  struct {
    uint8_t state;
    std::string row;
  } steps[] = {
      // State 0 with an unknown time shows the initial 24 hours.
      {0, help + "1440.0"},
      {2, "[F2] toggle Player Name Unknown" + std::string(27, ' ') + " Internal Comm Active"},
      {3, "[F2] toggle Player Name Unknown" + std::string(29, ' ') + " Remote Video: ANSI"},
      {1, "[F2] toggle Player Name Unknown"},
  };
  ScreenModel screen;
  for (const auto& step : steps) {
    keyboard.Type(kF2 + "k");
    EXPECT_EQ(DoorReadKey(session), 'k');
    EXPECT_EQ(door.session.caller.statusLineState, step.state);
    EXPECT_EQ(LocalRow(screen, 25), step.row) << int(step.state);
  }
}

TEST_F(InputTest, F2DoesNothingInLocalMode) {
  LocalCall();
  keyboard.Type(kF2 + "k");
  EXPECT_EQ(DoorReadKey(session), 'k');
  EXPECT_EQ(door.session.caller.statusLineState, 1);
  EXPECT_EQ(Local(), "");
}

TEST_F(InputTest, F10EndsWithItsTextOnBothSides) {
  RemoteCall();
  DoorWrite("some screen", false);
  keyboard.Type(kF10);
  EXPECT_EQ(EndCode([this] { DoorReadKey(session); }), 0);
  ScreenModel caller;
  caller.FeedCp437(line.Take());
  EXPECT_EQ(caller.Row(1), "The SysOp has terminated this program.");
  EXPECT_EQ(caller.Row(2), "Please standby as control returns to the BBS.");
  ScreenModel sysop;
  EXPECT_EQ(LocalRow(sysop, 1), "The SysOp has terminated this program.");
  EXPECT_EQ(sysop.Row(2), "Please standby as control returns to the BBS.");
  EXPECT_FALSE(line.hungUp);
}

TEST_F(InputTest, F9SendsLineNoiseAndHangsUp) {
  RemoteCall();
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SetRandomSeed(seed);
    line.carrier = true;
    line.hungUp = false;
    keyboard.Type(kF9);
    EXPECT_EQ(EndCode([this] { DoorReadKey(session); }), 0);
    const std::string sent = line.Take();
    ASSERT_GE(sent.size(), 9u);
    ASSERT_LE(sent.size(), 23u);
    EXPECT_EQ(sent.back(), '\a');
    for (size_t i = 0; i + 1 < sent.size(); ++i) {
      const int c = static_cast<uint8_t>(sent[i]);
      EXPECT_TRUE(c >= 33 && c <= 254) << c;
    }
    EXPECT_TRUE(line.hungUp);
    door.session.caller.carrierLost = false;
  }
  // In local mode F9 only ends the program.
  Display.localMode = true;
  keyboard.Type(kF9);
  line.hungUp = false;
  EXPECT_EQ(EndCode([this] { DoorReadKey(session); }), 0);
  EXPECT_FALSE(line.hungUp);
  EXPECT_EQ(line.Take(), "");
}

// The system clock, counting the waits (a wait that spins makes thousands).
class CountingClock : public platform::Clock {
 public:
  explicit CountingClock(platform::Clock& real) : real_(real) {}
  int64_t MonotonicMs() override { return real_.MonotonicMs(); }
  void SleepMs(int64_t ms) override { real_.SleepMs(ms); }
  int WaitReadable(std::span<const int> fds, int64_t timeoutMs) override {
    ++waits;
    return real_.WaitReadable(fds, timeoutMs);
  }
  platform::DateTime LocalNow() override { return real_.LocalNow(); }
  int waits = 0;

 private:
  platform::Clock& real_;
};

// Both sides on real descriptors (pipes), counting how they are read: a look
// (a readiness check, then a read) or a read the key wait asked for after it
// found the descriptor readable.
class PipeSides : public ::testing::Test {
 protected:
  struct Reads {
    int looks = 0, readyReads = 0, carrierLooks = 0;
  };
  static void ReadInto(int fd, std::string& out) {
    char buf[256];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) out.append(buf, static_cast<size_t>(n));
  }
  static bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
  }
  class PipeLine : public FakeLine {
   public:
    PipeLine(int fd, Reads& reads) : fd_(fd), reads_(reads) {}
    bool CharAvailable() override {
      if (input.empty()) {
        ++reads_.looks;
        if (Readable(fd_)) ReceiveFd();
      }
      return !input.empty();
    }
    void ReceiveReady() override {
      ++reads_.readyReads;
      ReceiveFd();
    }
    int ReadBufferedChar() override { return FakeLine::ReadChar(); }
    bool Carrier() override {
      ++reads_.carrierLooks;
      return carrier;
    }
    bool CarrierWithoutReading() override { return carrier; }
    int WaitDescriptor() const override { return fd_; }

   private:
    void ReceiveFd() {
      std::string got;
      ReadInto(fd_, got);
      Type(got);
    }
    int fd_;
    Reads& reads_;
  };
  class PipeKeyboard : public platform::LocalKeyboard {
   public:
    PipeKeyboard(int fd, Reads& reads) : fd_(fd), reads_(reads) {}
    bool Read(std::string& out) override {
      ++reads_.looks;
      if (Readable(fd_)) ReadInto(fd_, out);
      return true;
    }
    bool ReadReady(std::string& out) override {
      ++reads_.readyReads;
      ReadInto(fd_, out);
      return true;
    }
    int WaitDescriptor() const override { return fd_; }

   private:
    int fd_;
    Reads& reads_;
  };

  FakeClock fakeClock;
  DoorRunState door{fakeClock, "ERR.LOG"};
  DoorSession& session = door.session;
  int callerPipe[2] = {-1, -1}, sysopPipe[2] = {-1, -1};
  Reads caller, sysop;
  std::unique_ptr<PipeLine> line;
  std::unique_ptr<PipeKeyboard> keyboard;
  std::unique_ptr<CountingClock> counting;

  void SetUp() override {
    door.Restart();
    platform::SetClock(nullptr);
    counting = std::make_unique<CountingClock>(platform::CurrentClock());
    platform::SetClock(counting.get());
    InitTimer();
    ASSERT_EQ(pipe(callerPipe), 0);
    ASSERT_EQ(pipe(sysopPipe), 0);
    line = std::make_unique<PipeLine>(callerPipe[0], caller);
    keyboard = std::make_unique<PipeKeyboard>(sysopPipe[0], sysop);
    SetRemoteLine(door.session, line.get());
    SetLocalKeyboard(session, keyboard.get());
    Display.localMode = false;
    Display.mirrorLocal = true;
    SetLocalDisplay(kEmulationDirectConsole);
  }
  void TearDown() override {
    SetRemoteLine(door.session, nullptr);
    platform::SetClock(nullptr);
    for (int fd : {callerPipe[0], callerPipe[1], sysopPipe[0], sysopPipe[1]}) close(fd);
  }
  void Press(int* pipeFds, const std::string& keys) {
    ASSERT_EQ(::write(pipeFds[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
};

// A key press is the wait and one read of the side it found readable: no
// readiness check before or after it, and no look at the carrier that reads.
TEST_F(PipeSides, AKeyPressIsOneWaitAndOneReadOnEitherSide) {
  struct Case {
    const char* side;
    bool fromCaller;
  };
  for (const Case& c : {Case{"caller", true}, Case{"sysop", false}}) {
    SCOPED_TRACE(c.side);
    WaitForInput(session, 0);  // the door has waited before (it always has, after its first key)
    caller = sysop = Reads{};
    counting->waits = 0;
    // Keys pressed while the door was busy or while it waits: either way the
    // wait finds them.
    for (char key : std::string("2828")) {
      Press(c.fromCaller ? callerPipe : sysopPipe, std::string(1, key));
      EXPECT_EQ(DoorReadKey(session), key);
    }
    const Reads& keys = c.fromCaller ? caller : sysop;
    EXPECT_EQ(keys.readyReads, 4);
    EXPECT_EQ(caller.looks + sysop.looks, 0);
    EXPECT_EQ(caller.carrierLooks, 0);
    EXPECT_EQ(counting->waits, 4);
  }
}

// A key that came while the door was busy (after the last wait found the line
// quiet) ends the next wait at once; outside the wait the sides are looked at.
TEST_F(PipeSides, KeysThatCameBetweenWaitsAreNotMissed) {
  Press(callerPipe, "a");
  EXPECT_EQ(DoorReadKey(session), 'a');
  Press(callerPipe, "b");
  Press(sysopPipe, "c");
  EXPECT_EQ(DoorReadKey(session), 'b');
  EXPECT_EQ(DoorReadKey(session), 'c');
  Press(callerPipe, "d");
  EXPECT_TRUE(DoorKeyAvailable(session));  // a look, as a listing that stops on a key makes
  EXPECT_GE(caller.looks, 1);
  EXPECT_EQ(DoorReadKey(session), 'd');
  // A caller who hangs up ends the wait that finds the end of the stream.
  line->carrier = false;
  Press(callerPipe, "x");
  bool ended = false;
  try {
    DoorReadKey(session);
  } catch (const ProgramEnded&) {
    ended = true;
  }
  EXPECT_TRUE(ended);
}

// A line that hung up while carrier detection is off (/K) keeps its descriptor
// readable for ever without delivering a byte. The wait must not spin on it.
TEST_F(InputTest, AStuckDescriptorDoesNotMakeTheWaitSpin) {
  class HungUpLine : public FakeLine {
   public:
    int WaitDescriptor() const override { return fd; }
    int fd = -1;
  };
  platform::SetClock(nullptr);
  CountingClock counting(platform::CurrentClock());
  platform::SetClock(&counting);
  InitTimer();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[1]);  // the read end now reports an end of file on every wait
  HungUpLine dead;
  dead.fd = fds[0];
  SetRemoteLine(door.session, &dead);
  RemoteCall();
  door.session.caller.carrierCheck = false;
  door.session.caller.timeKnown = true;
  Ticks.ticksLeft = 6;  // about a third of a second
  EXPECT_EQ(EndCode([this] { DoorReadKey(session); }), 0);
  EXPECT_LE(counting.waits, 20);
  EXPECT_NE(dead.Take().find("Your time is up."), std::string::npos);
  close(fds[0]);
}

// Under /K a hang-up signal does not end the call; its wake-up must not make
// the rest of the wait spin either.
TEST_F(InputTest, AHangUpSignalUnderKDoesNotMakeTheWaitSpin) {
  platform::SetClock(nullptr);
  CountingClock counting(platform::CurrentClock());
  platform::SetClock(&counting);
  InitTimer();
  platform::WatchHangupSignal();
  RemoteCall();
  door.session.caller.carrierCheck = false;
  door.session.caller.timeKnown = true;
  Ticks.ticksLeft = 6;  // about a third of a second
  raise(SIGHUP);
  EXPECT_EQ(EndCode([this] { DoorReadKey(session); }), 0);
  EXPECT_LE(counting.waits, 20);
  platform::ResetHangupSignal();
}

// A signal that comes while the key wait flushes its output (the caller sees
// the prompt, the BBS hangs up at once) comes after the wait last looked at its
// flags: its wake-up must be there at once, or the wait sleeps to its timeout
// (the bell, a minute later) before the signal is seen.
TEST_F(InputTest, ASignalDuringTheFlushBeforeTheWaitWakesIt) {
  class SignallingLine : public FakeLine {
   public:
    bool Carrier() override { return carrier && !platform::HangupSignalled(); }
    void Flush() override {
      FakeLine::Flush();
      if (const int sig = signal) {
        signal = 0;
        raise(sig);
      }
    }
    int signal = 0;
  };
  // Counts the waits that would have slept: nothing was readable at once.
  class NoSleepClock : public platform::Clock {
   public:
    explicit NoSleepClock(platform::Clock& real) : real_(real) {}
    int64_t MonotonicMs() override { return real_.MonotonicMs(); }
    void SleepMs(int64_t ms) override { real_.SleepMs(ms); }
    int WaitReadable(std::span<const int> fds, int64_t timeoutMs) override {
      const int ready = real_.WaitReadable(fds, 0);
      if (ready < 0 && timeoutMs != 0) ++sleeps;
      return ready;
    }
    platform::DateTime LocalNow() override { return real_.LocalNow(); }
    int sleeps = 0;

   private:
    platform::Clock& real_;
  };
  struct Case {
    int sig;
    bool endingSignals;  // watched as the key wait does (else only the line's SIGHUP)
    const char* report;
  };
  const Case cases[] = {
      {SIGHUP, false, "Carrier Dropped."},
      {SIGHUP, true, "Carrier Dropped."},
      {SIGTERM, true, "Program terminated."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sig);
    door.Restart();
    platform::SetClock(nullptr);
    NoSleepClock clock(platform::CurrentClock());
    platform::SetClock(&clock);
    InitTimer();
    platform::WatchHangupSignal();
    if (c.endingSignals) platform::WatchEndingSignals();
    SignallingLine caller;
    caller.signal = c.sig;
    SetRemoteLine(door.session, &caller);
    RemoteCall();
    door.session.caller.timeKnown = true;
    Ticks.ticksLeft = 36;  // about two seconds, should the wait not end otherwise
    EXPECT_EQ(EndCode([this] { DoorReadKey(session); }), 0);
    EXPECT_EQ(clock.sleeps, 0);
    const std::string report = Local();
    EXPECT_NE(report.find(c.report), std::string::npos) << report;
    SetRemoteLine(door.session, &line);
    platform::ResetEndingSignals();
    platform::ResetHangupSignal();
    door.Restart();
  }
  signal(SIGHUP, SIG_DFL);
}

// ---- Line input ----

struct LineCase {
  const char* name;
  bool remote;
  bool wrapped;  // DoorReadWrappedLine instead of DoorReadLine
  int16_t maxLength;
  char fill;
  bool wrap, allowBack;
  std::string carryIn;
  std::string keys;  // from the caller in a remote call, else from the keyboard
  std::string wantText, wantCarry;
  std::string wantRemote, wantLocal;  // the bytes echoed to each side
};

TEST_F(InputTest, LineInputEditing) {
  const std::string erase = "\b \x1b[1D";  // a blank fill, remote
  auto times = [](const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
  };
  const LineCase cases[] = {
      {"limit with bell", true, false, 5, ' ', false, false, "", "abcdef\r", "abcde", "",
       "abcde\a\r\n", "abcde\a\r\n"},
      {"Escape and Tab change nothing", true, false, 5, ' ', false, false, "", "ab\x1b\tc\r", "abc", "",
       "abc\r\n", "abc\r\n"},
      {"backspace in a remote call", true, false, 10, ' ', false, false, "", "ab\bc\r", "ac", "",
       "ab" + erase + "c\r\n", "ab" + erase + "c\r\n"},
      {"DEL edits like backspace", true, false, 10, '.', false, false, "", "ab\x7f\r", "a", "",
       "ab\b.\x1b[1D\r\n", "ab\b.\x1b[1D\r\n"},
      {"backspace in local mode", false, false, 10, '.', false, false, "", "ab\b\r", "a", "", "",
       "ab\b.\b\r\n"},
      {"backspace on an empty line", true, false, 10, ' ', false, false, "", "\b\x7fx\r", "x", "", "x\r\n",
       "x\r\n"},
      {"cursor keys type nothing, typed digits stay", true, false, 10, ' ', false, false, "",
       "a\x1b[Ab\x1b[3~8\x1b[D\r", "ab8", "", "ab8\r\n", "ab8\r\n"},
      {"CR LF is one ENTER", true, false, 10, ' ', false, false, "", "ok\r\n", "ok", "", "ok\r\n",
       "ok\r\n"},
      {"wrap with carry", true, true, 10, ' ', true, false, "", "hello world", "hello", "world",
       "hello worl" + times(erase, 4) + "\r\n", "hello worl" + times(erase, 4) + "\r\n"},
      {"wrap in local mode erases the same way", false, true, 10, ' ', true, false, "", "hello world",
       "hello", "world", "", "hello worl" + times(erase, 4) + "\r\n"},
      {"wrap without a blank", true, true, 10, ' ', true, false, "", "helloworldx\r", "helloworld", "",
       "helloworld\a\r\n", "helloworld\a\r\n"},
      {"a blank on a full line ends it", true, true, 10, ' ', true, false, "", "hello worl \r",
       "hello worl", "", "hello worl\r\n", "hello worl\r\n"},
      {"a blank only in the first place", true, true, 10, ' ', true, false, "", " abcdefghij", "",
       "abcdefghij", " abcdefghi\a" + times(erase, 9) + "\r\n", " abcdefghi\a" + times(erase, 9) + "\r\n"},
      {"no wrap: bell", true, true, 10, ' ', false, false, "", "hello worldx\r", "hello worl", "",
       "hello worl\a\a\r\n", "hello worl\a\a\r\n"},
      {"the carry starts the line unechoed", true, true, 10, ' ', true, false, "wor", "ld\r", "world", "",
       "ld\r\n", "ld\r\n"},
      {"back token", true, true, 10, ' ', true, true, "", "\b", kBackToken, "", "\r\n", "\r\n"},
      {"backspace on an empty line without back", true, true, 10, ' ', true, false, "", "\bq\r", "q", "",
       "q\r\n", "q\r\n"},
  };
  for (const LineCase& c : cases) {
    SetUp();
    if (c.remote)
      RemoteCall(kEmulationAnsi);
    else
      LocalCall(kEmulationAnsi);
    if (c.remote)
      line.Type(c.keys);
    else
      keyboard.Type(c.keys);
    std::string text, carry = c.carryIn;
    if (c.wrapped)
      DoorReadWrappedLine(session, text, c.maxLength, c.fill, carry, c.wrap, c.allowBack);
    else
      DoorReadLine(session, text, c.maxLength, c.fill);
    DoorFlushOutput();
    EXPECT_EQ(text, c.wantText) << c.name;
    EXPECT_EQ(carry, c.wantCarry) << c.name;
    EXPECT_EQ(line.Take(), c.wantRemote) << c.name;
    EXPECT_EQ(Local(), c.wantLocal) << c.name;
    TearDown();
  }
}


// UTF-8 callers: the game's code page 437 sent as UTF-8 and typed UTF-8 read
// back into it, line input's wider set for every caller, the sysop's keyboard
// under a UTF-8 locale, and the probe that asks the caller's terminal.
const std::string kProbe = "\x1b[6n\xC3\xA9\x1b[6n\r\x1b[K";

std::string ReadTextLine(DoorSession& session, int16_t max = 20) {
  std::string text;
  DoorReadLine(session, text, max, ' ');
  return text;
}

TEST_F(InputTest, Utf8CallerSeesUnicodeAndTypesCodePage437) {
  RemoteCall(kEmulationAnsi);
  door.session.caller.callerCharset = kCharsetUtf8;
  // 80h-FFh and 7Fh as their characters; control bytes and ASCII unchanged.
  DoorWrite("\x82\xB3\xC4\x7F\xFF\a\x1b[1;1HOk", false);
  DoorFlushOutput();
  EXPECT_EQ(line.Take(), "\xC3\xA9\xE2\x94\x82\xE2\x94\x80\xE2\x8C\x82\xC2\xA0\a\x1b[1;1HOk");
  Local();

  struct {
    const char* what;
    std::string typed, stored;
  } cases[] = {
      {"e-acute is 82h", "Caf\xC3\xA9\r", "Caf\x82"},
      {"u-umlaut and a Greek letter", "\xC3\xBC\xCF\x80\r", "\x81\xE3"},
      {"no code page 437 form: dropped", "a\xF0\x9F\x98\x80" "b\r", "ab"},
      {"a box character is not line input", "a\xE2\x94\x82" "b\r", "ab"},
      {"malformed bytes: dropped", "a\xC3" "b\xA9\r", "ab"},
      {"split across reads is one character", "x\xC3", "x\x82"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    line.Type(c.typed);
    if (std::string(c.what).starts_with("split")) line.Type("\xA9\r");
    EXPECT_EQ(ReadTextLine(session), c.stored);
    line.Take();
  }
  // The echo of a typed character is its UTF-8 form, one column wide.
  line.Type("\xC3\xA9\r");
  ReadTextLine(session);
  EXPECT_EQ(line.Take(), "\xC3\xA9\r\n");
}

TEST_F(InputTest, LineInputTakesLettersCurrencyAndGreekButNoBoxes) {
  RemoteCall(kEmulationAnsi);
  door.session.caller.callerCharset = kCharsetCp437;
  line.Type(std::string("\x80\x9B\xA5\xAF\xE0\xFE") + "\xB0\xB3\xDF\xFF\x01" + "\r");
  EXPECT_EQ(ReadTextLine(session), "\x80\x9B\xA5\xAF\xE0\xFE");
  line.Take();
}

TEST_F(InputTest, SysopKeyboardUnderAUtf8Locale) {
  RemoteCall(kEmulationAnsi);
  platform::LocalTerminal().SetUtf8(true);
  keyboard.Type("\xC3\xA9\r");
  EXPECT_EQ(ReadTextLine(session), "\x82");
  platform::LocalTerminal().SetUtf8(false);  // another locale: its bytes are code page 437
  keyboard.Type("\x82\r");
  EXPECT_EQ(ReadTextLine(session), "\x82");
}

TEST_F(InputTest, ProbeGoesToTheCallerAloneAndItsAnswersNeverReachAKey) {
  struct {
    const char* what;
    std::string answer;  // typed by the caller's terminal, with the caller's key after it
    uint8_t charset;
  } cases[] = {
      {"one column: UTF-8", "\x1b[1;1R\x1b[1;2Ry", kCharsetUtf8},
      {"two columns: code page 437", "\x1b[3;1R\x1b[3;3Ry", kCharsetCp437},
      {"a key first, then the answers", "y\x1b[1;1R\x1b[1;2R", kCharsetUtf8},
      {"no answer", "y", kCharsetCp437},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    door.Restart();
    SetRemoteLine(door.session, &line);
    SetLocalKeyboard(session, &keyboard);
    RemoteCall(kEmulationAnsi);
    line.Take();
    StartCharsetProbe(session);
    DoorFlushOutput();
    EXPECT_EQ(line.Take(), kProbe);
    EXPECT_EQ(Local(), "");  // the sysop's console never shows it
    line.Type(c.answer);
    EXPECT_EQ(DoorReadKey(session), 'y');  // the question's answer, never a report
    const int64_t before = clock.now;
    SettleCharsetProbe(session);
    EXPECT_EQ(door.session.caller.callerCharset, c.charset);
    EXPECT_LE(clock.now - before, kCharsetProbeLimitMs);
    line.Type("n");
    EXPECT_EQ(DoorReadKey(session), 'n');
  }
  // A charset named already: no probe.
  door.session.caller.callerCharset = kCharsetCp437;
  StartCharsetProbe(session);
  DoorFlushOutput();
  EXPECT_EQ(line.Take(), "");
}

}  // namespace
