#include "door/keys.h"

#include <algorithm>
#include <array>
#include <deque>
#include <span>
#include <vector>

#include "door/serial.h"
#include "door/session.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/line/lines.h"
#include "platform/terminal.h"
#include "runtime/exit.h"
#include "runtime/output.h"

namespace {

using platform::DecodedKey;
using platform::KeySource;

// At most this many caller keys are decoded ahead; the rest waits in the driver.
constexpr size_t kMaxQueuedKeys = 256;
// A descriptor that keeps reporting input but delivers none (a hung-up line
// with carrier detection off) would make every wait return at once. After a
// few such wake-ups it is left out of the wait, and that side is looked at
// once a timer tick instead.
constexpr int kMaxIdleWakes = 4;
constexpr int64_t kIdlePollMs = 55;

struct KeyStream {
  explicit KeyStream(KeySource source) : decoder(source) {}
  platform::KeyDecoder decoder;
  std::deque<DecodedKey> queue;
  std::deque<uint16_t> reports;  // the columns of cursor-position reports, never keys
  // The terminal sends UTF-8: what is typed is read back into code page 437
  // (a character it has no byte for is dropped, never stored as bytes).
  bool utf8 = false;
  platform::Utf8Reader utf8Reader;
  std::u32string chars;  // scratch: what one byte completed
  int idleWakes = 0;  // wake-ups on this side's descriptor in a row that brought nothing
  bool woke = false;  // the last wait ended on this side's descriptor
  bool watched = false;  // the last wait watched this side's descriptor

  void UseUtf8(bool on) {
    if (on != utf8) utf8Reader.Reset();
    utf8 = on;
  }

  void Feed(uint8_t byte, int64_t nowMs, std::vector<DecodedKey>& keys) {
    if (!utf8) return decoder.Feed(byte, nowMs, keys);
    chars.clear();
    utf8Reader.Feed(byte, chars);
    for (char32_t c : chars) {
      if (c == platform::Utf8Reader::kInvalid) continue;
      const uint8_t b = c < 0x80 ? static_cast<uint8_t>(c) : platform::UnicodeToCp437(c);
      if (c < 0x80 || b != 0) decoder.Feed(b, nowMs, keys);
    }
  }

  void Decode(const std::vector<uint8_t>& bytes, int64_t nowMs) {
    std::vector<DecodedKey> keys;
    for (uint8_t b : bytes) Feed(b, nowMs, keys);
    decoder.Expire(nowMs, keys);
    for (const DecodedKey& k : keys) {
      if (k.reportColumn != 0)
        reports.push_back(k.reportColumn);
      else
        queue.push_back(k);
    }
    if (!bytes.empty())
      idleWakes = 0;
    else if (woke)
      ++idleWakes;
    woke = false;
  }
};

KeyStream local(KeySource::kConsole);
KeyStream remote(KeySource::kCaller);
platform::LocalKeyboard* keyboard = nullptr;
bool keyboardChosen = false;
bool keyboardLost = false;  // the sysop's keyboard was there and went away

// A stdio door's caller is on standard input and output: there is no local
// screen then, and standard input is the caller's, not the sysop's.
bool CallerOnStandardInput() {
  if (Display.localMode) return false;
  if (StdioDoor() || platform::LocalTerminal().discarding()) return true;
  const platform::RemoteLine* line = CurrentRemoteLine();
  return line && line->WaitDescriptor() == platform::StandardInputDescriptor();
}

void ChooseKeyboard() {
  if (keyboardChosen) return;
  keyboardChosen = true;
  platform::WatchEndingSignals();
  if (CallerOnStandardInput()) return;
  keyboard = platform::OpenConsoleKeyboard();
  if (keyboard) RegisterExitHandler([] { platform::CloseConsoleKeyboard(); });
}

int64_t Now() { return platform::CurrentClock().MonotonicMs(); }

int64_t Sooner(int64_t a, int64_t b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return std::min(a, b);
}

}  // namespace

void SetLocalKeyboard(platform::LocalKeyboard* kb) {
  keyboard = kb;
  keyboardChosen = true;
  keyboardLost = false;
}

bool LocalKeyboardPresent() {
  ChooseKeyboard();
  return keyboard != nullptr;
}

bool SysopTerminalLost() { return keyboardLost || platform::LocalTerminal().lost(); }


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

void PumpLocal(Look look) {
  ChooseKeyboard();
  // Under a UTF-8 locale the sysop types UTF-8; under another, code page 437.
  local.UseUtf8(platform::LocalTerminal().utf8());
  std::vector<uint8_t> bytes;
  if (keyboard && look != Look::kNone) {
    std::string typed;
    const bool present = look == Look::kRead ? keyboard->ReadReady(typed) : keyboard->Read(typed);
    if (!present) {  // the sysop's terminal is gone
      keyboard = nullptr;
      keyboardLost = true;
    }
    bytes.assign(typed.begin(), typed.end());
  }
  local.Decode(bytes, Now());
}

void PumpRemote(Look look) {
  if (Display.localMode) return;
  remote.UseUtf8(Session.callerCharset == kCharsetUtf8);
  std::vector<uint8_t> bytes;
  auto room = [&] { return remote.queue.size() + bytes.size() < kMaxQueuedKeys; };
  if (look == Look::kLook) {
    while (room() && RemoteCharAvailable()) bytes.push_back(RemoteReadChar());
  } else {
    if (look == Look::kRead && room()) RemoteReceiveReady();
    for (int c; room() && (c = RemoteReadBufferedChar()) >= 0;) bytes.push_back(static_cast<uint8_t>(c));
  }
  remote.Decode(bytes, Now());
}

}  // namespace

void PumpLocalKeys() { PumpLocal(Look::kLook); }
void PumpRemoteKeys() { PumpRemote(Look::kLook); }
void PumpLocalKeysAfterWait() { PumpLocal(LookAfterWait(local)); }
void PumpRemoteKeysAfterWait() { PumpRemote(LookAfterWait(remote)); }

bool LocalKeyQueued() { return !local.queue.empty(); }
DecodedKey FrontLocalKey() { return local.queue.empty() ? DecodedKey{} : local.queue.front(); }
void PopLocalKey() {
  if (!local.queue.empty()) local.queue.pop_front();
}

bool RemoteKeyQueued() { return !remote.queue.empty(); }
uint8_t TakeRemoteKey() {
  if (remote.queue.empty()) return 0;
  uint8_t c = remote.queue.front().code;
  remote.queue.pop_front();
  return c;
}

bool RemoteKeyIsCursor() { return !remote.queue.empty() && remote.queue.front().cursor; }

void DiscardRemoteKeys() { remote.queue.clear(); }

const std::deque<uint16_t>& CursorReports() { return remote.reports; }
void ClearCursorReports() { remote.reports.clear(); }

void WaitForInput(int64_t timeoutMs) {
  DoorFlushOutput();
  ChooseKeyboard();
  // A local run whose terminal the flush found gone has nothing to wait for.
  if (Display.localMode && SysopTerminalLost()) return;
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
  if (keyboard) watch(local, keyboard->WaitDescriptor());
  if (!Display.localMode && CurrentRemoteLine()) watch(remote, CurrentRemoteLine()->WaitDescriptor());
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

void ResetKeyStreams() {
  keyboardLost = false;
  for (KeyStream* s : {&local, &remote}) {
    s->decoder.Reset();
    s->queue.clear();
    s->reports.clear();
    s->utf8Reader.Reset();
    s->idleWakes = 0;
    s->woke = false;
    s->watched = false;
  }
}
