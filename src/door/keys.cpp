#include "door/keys.h"

#include <algorithm>
#include <array>
#include <deque>
#include <span>
#include <vector>

#include "door/door_session.h"
#include "door/serial.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/line/lines.h"
#include "platform/terminal.h"
#include "runtime/exit.h"
#include "runtime/output.h"

namespace {

using platform::DecodedKey;

// At most this many caller keys are decoded ahead; the rest waits in the driver.
constexpr size_t kMaxQueuedKeys = 256;
// A descriptor that keeps reporting input but delivers none (a hung-up line
// with carrier detection off) would make every wait return at once. After a
// few such wake-ups it is left out of the wait, and that side is looked at
// once a timer tick instead.
constexpr int kMaxIdleWakes = 4;
constexpr int64_t kIdlePollMs = 55;

void UseUtf8(KeyStream& s, bool on) {
  if (on != s.utf8) s.utf8Reader.Reset();
  s.utf8 = on;
}

void Feed(KeyStream& s, uint8_t byte, int64_t nowMs, std::vector<DecodedKey>& keys) {
  if (!s.utf8) return s.decoder.Feed(byte, nowMs, keys);
  s.chars.clear();
  s.utf8Reader.Feed(byte, s.chars);
  for (char32_t c : s.chars) {
    if (c == platform::Utf8Reader::kInvalid) continue;
    const uint8_t b = c < 0x80 ? static_cast<uint8_t>(c) : platform::UnicodeToCp437(c);
    if (c < 0x80 || b != 0) s.decoder.Feed(b, nowMs, keys);
  }
}

void Decode(KeyStream& s, const std::vector<uint8_t>& bytes, int64_t nowMs) {
  std::vector<DecodedKey> keys;
  for (uint8_t b : bytes) Feed(s, b, nowMs, keys);
  s.decoder.Expire(nowMs, keys);
  for (const DecodedKey& k : keys) {
    if (k.reportColumn != 0)
      s.reports.push_back(k.reportColumn);
    else
      s.queue.push_back(k);
  }
  if (!bytes.empty())
    s.idleWakes = 0;
  else if (s.woke)
    ++s.idleWakes;
  s.woke = false;
}

// A stdio door's caller is on standard input and output: there is no local
// screen then, and standard input is the caller's, not the sysop's.
bool CallerOnStandardInput(const DoorSession& session) {
  if (Display.localMode) return false;
  if (StdioDoor(session) || platform::LocalTerminal().discarding()) return true;
  const platform::RemoteLine* line = CurrentRemoteLine(session);
  return line && line->WaitDescriptor() == platform::StandardInputDescriptor();
}

void ChooseKeyboard(DoorSession& session) {
  KeyState& keys = session.keys;
  if (keys.keyboardChosen) return;
  keys.keyboardChosen = true;
  platform::WatchEndingSignals();
  if (CallerOnStandardInput(session)) return;
  keys.keyboard = platform::OpenConsoleKeyboard();
  if (keys.keyboard) RegisterExitHandler([] { platform::CloseConsoleKeyboard(); });
}

int64_t Now() { return platform::CurrentClock().MonotonicMs(); }

int64_t Sooner(int64_t a, int64_t b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return std::min(a, b);
}

}  // namespace

void SetLocalKeyboard(DoorSession& session, platform::LocalKeyboard* kb) {
  KeyState& keys = session.keys;
  keys.keyboard = kb;
  keys.keyboardChosen = true;
  keys.keyboardLost = false;
}

bool LocalKeyboardPresent(DoorSession& session) {
  ChooseKeyboard(session);
  return session.keys.keyboard != nullptr;
}

bool SysopTerminalLost(const DoorSession& session) {
  return session.keys.keyboardLost || platform::LocalTerminal().lost();
}


namespace {

// How a pump looks at a side's descriptor. Outside the key wait it always
// looks (kLook: a readiness check, then a read). Right after a wait that
// watched the descriptor there is nothing to check: the wait found it readable
// (kRead: read at once) or quiet (kNone: anything arriving since makes the
// next wait return at once).
enum class Look { kLook, kRead, kNone };

Look LookAfterWait(const KeyStream& s) {
  if (!s.watched) return Look::kLook;
  return s.woke ? Look::kRead : Look::kNone;
}

void PumpLocal(DoorSession& session, Look look) {
  KeyState& keys = session.keys;
  ChooseKeyboard(session);
  // Under a UTF-8 locale the sysop types UTF-8; under another, code page 437.
  UseUtf8(keys.local, platform::LocalTerminal().utf8());
  std::vector<uint8_t> bytes;
  if (keys.keyboard && look != Look::kNone) {
    std::string typed;
    const bool present = look == Look::kRead ? keys.keyboard->ReadReady(typed) : keys.keyboard->Read(typed);
    if (!present) {  // the sysop's terminal is gone
      keys.keyboard = nullptr;
      keys.keyboardLost = true;
    }
    bytes.assign(typed.begin(), typed.end());
  }
  Decode(keys.local, bytes, Now());
}

void PumpRemote(DoorSession& session, Look look) {
  if (Display.localMode) return;
  KeyStream& remote = session.keys.remote;
  UseUtf8(remote, session.caller.callerCharset == kCharsetUtf8);
  std::vector<uint8_t> bytes;
  auto room = [&] { return remote.queue.size() + bytes.size() < kMaxQueuedKeys; };
  if (look == Look::kLook) {
    while (room() && RemoteCharAvailable(session)) bytes.push_back(RemoteReadChar(session));
  } else {
    if (look == Look::kRead && room()) RemoteReceiveReady(session);
    for (int c; room() && (c = RemoteReadBufferedChar(session)) >= 0;) bytes.push_back(static_cast<uint8_t>(c));
  }
  Decode(remote, bytes, Now());
}

}  // namespace

void PumpLocalKeys(DoorSession& session) { PumpLocal(session, Look::kLook); }
void PumpRemoteKeys(DoorSession& session) { PumpRemote(session, Look::kLook); }
void PumpLocalKeysAfterWait(DoorSession& session) {
  PumpLocal(session, LookAfterWait(session.keys.local));
}
void PumpRemoteKeysAfterWait(DoorSession& session) {
  PumpRemote(session, LookAfterWait(session.keys.remote));
}

bool LocalKeyQueued(const DoorSession& session) { return !session.keys.local.queue.empty(); }
DecodedKey FrontLocalKey(const DoorSession& session) {
  const auto& queue = session.keys.local.queue;
  return queue.empty() ? DecodedKey{} : queue.front();
}
void PopLocalKey(DoorSession& session) {
  auto& queue = session.keys.local.queue;
  if (!queue.empty()) queue.pop_front();
}

bool RemoteKeyQueued(const DoorSession& session) { return !session.keys.remote.queue.empty(); }
uint8_t TakeRemoteKey(DoorSession& session) {
  auto& queue = session.keys.remote.queue;
  if (queue.empty()) return 0;
  uint8_t c = queue.front().code;
  queue.pop_front();
  return c;
}

bool RemoteKeyIsCursor(const DoorSession& session) {
  const auto& queue = session.keys.remote.queue;
  return !queue.empty() && queue.front().cursor;
}

void DiscardRemoteKeys(DoorSession& session) { session.keys.remote.queue.clear(); }

const std::deque<uint16_t>& CursorReports(const DoorSession& session) { return session.keys.remote.reports; }
void ClearCursorReports(DoorSession& session) { session.keys.remote.reports.clear(); }

void WaitForInput(DoorSession& session, int64_t timeoutMs) {
  DoorFlushOutput();
  KeyState& keys = session.keys;
  KeyStream& local = keys.local;
  KeyStream& remote = keys.remote;
  ChooseKeyboard(session);
  // A local run whose terminal the flush found gone has nothing to wait for.
  if (Display.localMode && SysopTerminalLost(session)) return;
  const int64_t now = Now();
  int64_t timeout = timeoutMs;
  for (const KeyStream* s : {&local, &remote}) {
    const int64_t due = s->decoder.DeadlineMs();
    if (due >= 0) timeout = Sooner(timeout, std::max<int64_t>(0, due - now));
  }

  std::array<int, 4> fds{};
  std::array<KeyStream*, 4> owners{};
  size_t count = 0;
  local.watched = remote.watched = false;
  auto watch = [&](KeyStream& s, int fd) {
    if (fd < 0) return;
    if (s.idleWakes >= kMaxIdleWakes) {
      timeout = Sooner(timeout, kIdlePollMs);
      return;
    }
    fds[count] = fd;
    owners[count] = &s;
    s.watched = true;
    ++count;
  };
  if (keys.keyboard) watch(local, keys.keyboard->WaitDescriptor());
  if (!Display.localMode && CurrentRemoteLine(session)) watch(remote, CurrentRemoteLine(session)->WaitDescriptor());
  // An ending or hang-up signal wakes the wait too (the key wait then ends the
  // program, or finds the carrier lost). Both pipes are always watched: a
  // signal that came after the key wait last looked at its flags (during the
  // flush above, say) has left a byte there, and the wait returns at once. A
  // pipe that woke the wait is emptied, so a signal that does not end the wait
  // (a hang-up under /K) does not make every later wait return at once.
  const size_t keyCount = count;
  const int endingWake = platform::EndingSignalWakeDescriptor();
  const int hangupWake = platform::HangupWakeDescriptor();
  if (endingWake >= 0) fds[count++] = endingWake;
  if (hangupWake >= 0 && hangupWake != endingWake) fds[count++] = hangupWake;

  const int ready = platform::CurrentClock().WaitReadable(std::span<const int>(fds.data(), count), timeout);
  if (ready >= 0 && static_cast<size_t>(ready) < keyCount) {
    owners[static_cast<size_t>(ready)]->woke = true;
  } else if (ready >= 0) {
    if (fds[static_cast<size_t>(ready)] == endingWake) platform::ClearEndingSignalWake();
    if (fds[static_cast<size_t>(ready)] == hangupWake) platform::ClearHangupWake();
  } else {
    // The watched descriptors stayed quiet: none of them is stuck.
    for (size_t i = 0; i < keyCount; ++i) owners[i]->idleWakes = 0;
  }
}
