#include "door/input.h"

#include <algorithm>
#include <utility>

#include "door/door_session.h"
#include "door/keys.h"
#include "door/serial.h"
#include "door/status_line.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/line/console_keyboard.h"
#include "platform/line/remote_line.h"
#include "platform/terminal.h"
#include "runtime/activity_log.h"
#include "runtime/exit.h"
#include "runtime/output.h"
#include "runtime/random.h"
#include "runtime/timer.h"

namespace {

constexpr char kBel = 0x07;
constexpr char kBackspace = 0x08;
constexpr char kDelete = 0x7F;  // what most terminals send for Backspace
constexpr char kEnter = 0x0D;
constexpr int32_t kBellTicks = kTicksPerMinute;
constexpr int32_t kTimeoutTicks = 2 * kTicksPerMinute;

enum class KeySide { kRemote, kLocal };

bool Remote() { return !Display.localMode; }

// Line input takes blank to tilde, the code page's letters, currency signs
// and Greek; box and block characters and control bytes not.
bool Accepted(char c) { return platform::LineInputCharacter(static_cast<uint8_t>(c)); }
bool IsBackspace(char c) { return c == kBackspace || c == kDelete; }

int64_t Sooner(int64_t a, int64_t b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return a < b ? a : b;
}

// The local report of every end after a wait, then the end itself. A stdio
// door has no local screen: a caller who is still there (a time-out, the end
// of the time) gets the report instead, written to the line directly so that
// a send failing now cannot start another end.
[[noreturn]] void EndWithLocalReport(DoorSession& session, const char* reason, bool callerStillThere = false) {
  const std::string report = std::string("Program timeout.  ") + reason + "\r\nReturning control to BBS.\r\n";
  if (callerStillThere && StdioDoor(session)) {
    if (platform::RemoteLine* line = CurrentRemoteLine(session)) {
      line->Send("\r\n" + report);
      line->Flush();
    }
  }
  ClearLocalScreen();
  DoorWriteLocal(report);
  DoorFlushOutput();
  EndProgram(0);
}

// A hang-up or termination signal: an orderly end through the exit handlers.
// A hang-up is a lost carrier.
[[noreturn]] void EndOnSignal(DoorSession& session, int sig) {
  if (sig == platform::kHangupSignal) {
    session.caller.carrierLost = true;
    NoteRunEnd("carrier");
    EndWithLocalReport(session, "Carrier Dropped.");
  }
  NoteRunEnd("signal " + platform::SignalName(sig));
  ClearLocalScreen();
  DoorWriteLocal("Program terminated.\r\nReturning control to BBS.\r\n");
  DoorFlushOutput();
  EndProgram(0);
}

// The sysop's terminal went away (closed without a hang-up signal reaching us).
// A local run ends as the sysop's F10 does: the exit handlers save the planet
// and free the game. In a remote call only the local screen goes: the caller
// plays on.
void OnSysopTerminalLost() {
  if (Remote()) {
    platform::LocalTerminal().SetDiscard(true);
    return;
  }
  NoteRunEnd("sysop terminal closed");
  EndProgram(0);
}

// The caller's time is used up: say so, then end as a time-out does.
[[noreturn]] void TimeUpExit(DoorSession& session) {
  DoorWrite("", true);
  DoorWrite("Your time is up.", true);
  NoteRunEnd("time limit");
  EndWithLocalReport(session, "Time limit reached.", true);
}

// Pumps the sysop's keys; function and cursor keys are handled (or swallowed)
// here and never reach the game. True when a game key is queued.
bool LocalKeyTaken(DoorSession& session, void (*pump)(DoorSession&)) {
  pump(session);
  while (LocalKeyQueued(session) && FrontLocalKey(session).scan) {
    const uint8_t scan = FrontLocalKey(session).code;
    PopLocalKey(session);
    SysopKey(session, scan);
  }
  return LocalKeyQueued(session);
}

// Runs the watch when it is due (not at every key: typing costs it nothing);
// the milliseconds until it is due again (negative: no watch).
int64_t RunWatchWhenDue(KeyState& keys) {
  if (!keys.keyWaitWatch) return -1;
  const int64_t now = platform::CurrentClock().MonotonicMs();
  if (now >= keys.watchDueMs) keys.watchDueMs = now + std::max<int64_t>(0, keys.keyWaitWatch());
  return std::max<int64_t>(0, keys.watchDueMs - now);
}

// Waits until a key is there on either side (the caller's line first) and says
// where; every end of a wait (silence, carrier loss, the end of the caller's
// time, the sysop's F9/F10) leaves from here.
KeySide WaitForKey(DoorSession& session) {
  ResetInactivity();
  bool bellRung = false;
  for (;;) {
    if (const int sig = platform::EndingSignal()) EndOnSignal(session, sig);
    const int64_t watchMs = RunWatchWhenDue(session.keys);
    // Both sides are read as the last wait found them: a key press costs
    // the wait, one read and the update's writes.
    if (Remote()) {
      PumpRemoteKeysAfterWait(session);
      if (!CarrierPresentAfterWait(session)) TimeoutExit(session, false);
    }
    if (session.caller.timeKnown && TicksLeft() <= 0) TimeUpExit(session);
    if (Remote() && RemoteKeyQueued(session)) return KeySide::kRemote;
    if (LocalKeyTaken(session, PumpLocalKeysAfterWait)) return KeySide::kLocal;
    if (SysopTerminalLost(session)) OnSysopTerminalLost();

    const int32_t now = ElapsedTicks();
    int64_t timeout = -1;  // local mode: no inactivity limit
    if (Remote()) {
      const int32_t idle = InactivityTicks();
      if (idle >= kTimeoutTicks) TimeoutExit(session, true);
      if (idle >= kBellTicks && !bellRung) {
        // The bell does not restart the count: the end is two minutes after the start.
        DoorWrite(std::string_view(&kBel, 1), false);
        bellRung = true;
      }
      const int32_t next = idle < kBellTicks ? kBellTicks : kTimeoutTicks;
      timeout = MsUntilElapsedTick(now + (next - idle));
    }
    if (session.caller.timeKnown) timeout = Sooner(timeout, MsUntilElapsedTick(now + TicksLeft()));
    WaitForInput(session, Sooner(timeout, watchMs));
  }
}

// Erases the character before the cursor: backspace, the fill character, and
// back again (ANSI cursor-left for the caller, a backspace on the local console).
void EchoErase(char fill) {
  const char local[] = {kBackspace, fill, kBackspace};
  const char remote[] = {kBackspace, fill, 0x1B, '[', '1', 'D'};
  if (Remote())
    DoorWrite(std::string_view(remote, sizeof remote), false);
  else
    DoorWrite(std::string_view(local, sizeof local), false);
}

void EchoChar(char c) { DoorWrite(std::string_view(&c, 1), false); }

// The wrapped line's erase of the characters that move to the next line: the
// same sequence on both sides.
void EchoWrapErase(char fill) {
  const char seq[] = {kBackspace, fill, 0x1B, '[', '1', 'D'};
  DoorWrite(std::string_view(seq, sizeof seq), false);
}

void WriteNoise() {
  std::string noise;
  const int32_t count = Random(15) + 8;
  for (int32_t i = 0; i < count; ++i) noise.push_back(static_cast<char>(Random(222) + 33));
  DoorWrite(noise, false);
}

}  // namespace

void SetKeyWaitWatch(DoorSession& session, KeyWaitWatch watch) {
  session.keys.keyWaitWatch = std::move(watch);
  session.keys.watchDueMs = 0;  // at the next wait
}

bool LocalKeyPressed(DoorSession& session) { return LocalKeyTaken(session, PumpLocalKeys); }

char DoorReadKey(DoorSession& session) {
  const KeySide side = WaitForKey(session);
  KeyState& keys = session.keys;
  char c;
  if (side == KeySide::kRemote) {
    keys.lastKeyCursor = RemoteKeyIsCursor(session);
    c = static_cast<char>(TakeRemoteKey(session));
  } else {
    keys.lastKeyCursor = FrontLocalKey(session).cursor;
    c = static_cast<char>(FrontLocalKey(session).code);
    PopLocalKey(session);
  }
  ResetInactivity();
  return c;
}

bool DoorLastKeyWasCursor(const DoorSession& session) { return session.keys.lastKeyCursor; }

char DoorReadTextKey(DoorSession& session) {
  for (;;) {
    const char c = DoorReadKey(session);
    if (!session.keys.lastKeyCursor) return c;
  }
}

char UpperKey(char key) { return key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : key; }

char DoorReadUpperKey(DoorSession& session) { return UpperKey(DoorReadKey(session)); }

bool DoorKeyAvailable(DoorSession& session) {
  if (LocalKeyPressed(session)) return true;
  if (!Remote()) return false;
  PumpRemoteKeys(session);
  return RemoteKeyQueued(session);
}

void DoorWaitKeyAvailable(DoorSession& session) {
  WaitForKey(session);
  ResetInactivity();
}

void DoorFlushInput(DoorSession& session) {
  while (LocalKeyPressed(session)) PopLocalKey(session);
  if (Remote()) {
    RemoteFlushInput(session);
    DiscardRemoteKeys(session);
  }
}

void DoorReadLine(DoorSession& session, std::string& text, int16_t maxLength, char fill) {
  text.clear();
  for (;;) {
    const char c = DoorReadTextKey(session);
    if (c == kEnter) break;
    if (Accepted(c)) {
      if (static_cast<int>(text.size()) < maxLength) {
        text.push_back(c);
        EchoChar(c);
      } else {
        EchoChar(kBel);
      }
    } else if (IsBackspace(c) && !text.empty()) {
      text.pop_back();
      EchoErase(fill);
    }
  }
  DoorWrite("", true);
}

void DoorReadWrappedLine(DoorSession& session, std::string& text, int16_t maxLength, char fill,
                         std::string& carry, bool wrap, bool allowBack) {
  text = carry;
  carry.clear();
  const size_t max = maxLength > 0 ? static_cast<size_t>(maxLength) : 0;
  for (;;) {
    const char c = DoorReadTextKey(session);
    if (c == kEnter) break;
    if (Accepted(c)) {
      if (text.size() < max) {
        text.push_back(c);
        EchoChar(c);
        continue;
      }
      if (!wrap) {
        EchoChar(kBel);
        continue;
      }
      if (c == ' ') break;  // a blank at the end of a full line ends it
      const size_t blank = text.rfind(' ');
      if (blank == std::string::npos) {
        EchoChar(kBel);  // one word fills the line: the character is dropped
        continue;
      }
      // Word wrap: the last word moves to the next line with the typed character.
      if (blank == 0) EchoChar(kBel);
      carry = text.substr(blank + 1);
      for (size_t i = 0; i < carry.size(); ++i) EchoWrapErase(fill);
      text.resize(blank);
      carry.push_back(c);
      break;
    }
    if (IsBackspace(c)) {
      if (!text.empty()) {
        text.pop_back();
        EchoErase(fill);
      } else if (allowBack) {
        text = kBackToken;
        break;
      }
    }
  }
  DoorWrite("", true);
}

void SysopKey(DoorSession& session, uint8_t scan) {
  SessionState& caller = session.caller;
  switch (scan) {
    case platform::kScanF2:
      if (!Remote()) return;
      // 1 -> 0 -> 2 -> 3 -> 1
      switch (caller.statusLineState) {
        case 1: caller.statusLineState = 0; break;
        case 0: caller.statusLineState = 2; break;
        case 2: caller.statusLineState = 3; break;
        default: caller.statusLineState = 1; break;
      }
      RefreshTicks();
      ShowStatusLine(session);
      return;
    case platform::kScanF7:
    case platform::kScanF8:
      if (!caller.timeKnown) return;
      AdjustTicksLeft(scan == platform::kScanF7 ? -kTicksPerMinute : kTicksPerMinute);
      if (caller.statusLineState == 1) ShowStatusLine(session);
      return;
    case platform::kScanF9:
      if (Remote()) {
        WriteNoise();
        EchoChar(kBel);
        DoorFlushOutput();  // the noise leaves before the line drops
        HangUp(session);
      }
      DoorFlushOutput();
      NoteRunEnd("sysop F9");
      EndProgram(0);
    case platform::kScanF10:
      DoorWindow(1, 1, 80, Display.pageLength);
      DoorClearScreen();
      DoorWrite("The SysOp has terminated this program.", true);
      DoorWrite("Please standby as control returns to the BBS.", false);
      DoorFlushOutput();
      NoteRunEnd("sysop F10");
      EndProgram(0);
    default:
      return;
  }
}

void TimeoutExit(DoorSession& session, bool bell) {
  if (bell) DoorWrite(std::string_view(&kBel, 1), true);
  const bool carrier = CarrierPresent(session);
  NoteRunEnd(carrier ? "time-out" : "carrier");
  EndWithLocalReport(session, carrier ? "No input for 2 minutes." : "Carrier Dropped.", carrier);
}
