#include "door/serial.h"

#include <memory>

#include "door/input.h"
#include "door/session.h"
#include "door/status_line.h"
#include "platform/cp437.h"
#include "platform/line/lines.h"
#include "platform/terminal.h"
#include "runtime/exit.h"
#include "runtime/output.h"

namespace {

platform::RemoteLine* remoteLine = nullptr;
std::unique_ptr<platform::RemoteLine> openedLine;  // the one OpenComms made
HandOverKind handOver = HandOverKind::kNone;
int handOverFd = -1;
bool rawSocket = false;  // --raw: the socket carries no telnet
std::string handOverSource;
uint8_t driverKind = kDriverNone;
std::string commsErrorText;
bool endingForLine = false;

constexpr int kComPortsInTable = 4;

// A send that stalled for the limit, or found the carrier gone, ends the run
// with the time-out report (once: the exit handlers may send again).
void CheckLineAfterSend() {
  if (!remoteLine || Display.localMode || endingForLine) return;
  bool lost = Session.carrierCheck && !remoteLine->Carrier();
  if (!lost && !remoteLine->Stalled()) return;
  if (lost) Session.carrierLost = true;
  endingForLine = true;
  TimeoutExit(false);
}

platform::LineOptions OptionsFromSession() {
  platform::LineOptions o;
  o.carrierCheck = Session.carrierCheck;
  return o;
}

void CloseOpenedLine() {
  if (openedLine) {
    openedLine->Flush();
    if (remoteLine == openedLine.get()) remoteLine = nullptr;
    openedLine.reset();  // restores the line's settings, closes what the door opened
  }
}

void InstallLine(std::unique_ptr<platform::RemoteLine> line, uint8_t kind) {
  UseCallerOutput();
  openedLine = std::move(line);
  remoteLine = openedLine.get();
  driverKind = kind;
  RegisterExitHandler(CloseOpenedLine);
}

// A socket must be an open socket (some BBS packages write -1 as the handle);
// a serial handle must be an open terminal.
bool HandOverUsable() {
  switch (handOver) {
    case HandOverKind::kSocket:
      return platform::KindOfDescriptor(handOverFd) == platform::DescriptorKind::Socket;
    case HandOverKind::kSerialHandle:
      return platform::KindOfDescriptor(handOverFd) == platform::DescriptorKind::Terminal;
    default:
      return true;
  }
}

// The FOSSIL set-up: the handed-over connection becomes the line. With F@ the
// descriptor is closed at exit; without it the door leaves it to the BBS.
void SetUpHandOver() {
  bool closeAtExit = (Session.fossilOptions & kDeinitFossil) != 0;
  auto options = OptionsFromSession();
  std::unique_ptr<platform::RemoteLine> line;
  switch (handOver) {
    case HandOverKind::kSocket:
      line = rawSocket ? platform::OpenRawSocket(handOverFd, closeAtExit, options)
                       : platform::OpenTelnetSocket(handOverFd, closeAtExit, options);
      break;
    case HandOverKind::kSerialHandle:
      line = platform::OpenHandedSerial(handOverFd, closeAtExit, options);
      break;
    case HandOverKind::kStandardIo:
    case HandOverKind::kNone:
      line = platform::OpenStdioLine(options);
      break;
  }
  line->FlushInput();
  InstallLine(std::move(line), kDriverFossil);
}

// The internal driver: COM n (VANTO_COM<n> or /dev/ttyS<n-1>), or the ttyS
// device at the port address that /I gave. COM5 to COM8 have no device unless
// VANTO_COM<n> names one.
int SetUpInternal() {
  static constexpr uint16_t kStandardBases[kComPortsInTable] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
  int index = Session.portIndex;
  if (index < 0 || index > 7) return kCommsBadPort;
  std::string path;
  if (index < kComPortsInTable && Session.portBase != kStandardBases[index]) {
    // /I named a port address of its own.
    path = platform::DeviceForPortAddress(Session.portBase);
    if (path.empty()) {
      static const char digits[] = "0123456789ABCDEF";
      commsErrorText = "port ";
      for (int shift = 12; shift >= 0; shift -= 4) commsErrorText += digits[(Session.portBase >> shift) & 0xF];
      return kCommsDeviceError;
    }
  } else if (index >= kComPortsInTable && !platform::ComPortNamed(index + 1)) {
    return kCommsBadPort;
  } else {
    path = platform::ComPortDevice(index + 1);
  }
  std::string error;
  auto line = platform::OpenSerialDevice(path, error, OptionsFromSession());
  if (!line) {
    commsErrorText = path;
    return kCommsDeviceError;
  }
  line->FlushInput();
  InstallLine(std::move(line), kDriverInternal);
  return 0;
}

}  // namespace

void SetRemoteLine(platform::RemoteLine* line) {
  UseCallerOutput();
  remoteLine = line;
}

void UseCallerOutput() {
  // The output's flush sends what the line holds without the checks of
  // FlushRemote: a stall or a lost carrier shows at the next send or key wait.
  static constexpr RemoteOutput kCallerSide{
      .context = nullptr,
      .send = [](void*, std::string_view bytes) { SendText(bytes); },
      .flush =
          [](void*) {
            if (remoteLine) remoteLine->Flush();
          },
      .showStatusLine =
          [](void*) {
            if (Session.userNameKnown) ShowStatusLine();
          }};
  SetRemoteOutput(kCallerSide);
}
platform::RemoteLine* CurrentRemoteLine() { return remoteLine; }

void SendText(std::string_view text) {
  if (Session.callerCharset == kCharsetUtf8)
    SendUntranslated(platform::Cp437ToUtf8Terminal(text));
  else
    SendUntranslated(text);
}

void SendUntranslated(std::string_view bytes) {
  if (!remoteLine) return;
  remoteLine->Send(bytes);
  if (remoteLine->Stalled()) CheckLineAfterSend();
}

void FlushRemote() {
  if (!remoteLine) return;
  remoteLine->Flush();
  CheckLineAfterSend();
}

bool RemoteCharAvailable() { return remoteLine && remoteLine->CharAvailable(); }

uint8_t RemoteReadChar() {
  if (!remoteLine) return 0;
  int c = remoteLine->ReadChar();
  return c < 0 ? 0 : static_cast<uint8_t>(c);
}

void RemoteFlushInput() {
  if (remoteLine) remoteLine->FlushInput();
}

void RemoteReceiveReady() {
  if (remoteLine) remoteLine->ReceiveReady();
}

int RemoteReadBufferedChar() { return remoteLine ? remoteLine->ReadBufferedChar() : -1; }

namespace {

bool CarrierOfLine(bool readFirst) {
  if (Display.localMode) return true;
  // A send that stalled ends the run at the next look at the line.
  if (remoteLine && remoteLine->Stalled()) CheckLineAfterSend();
  if (!Session.carrierCheck) return true;
  if (Session.carrierLost) return false;
  if (remoteLine && (readFirst ? remoteLine->Carrier() : remoteLine->CarrierWithoutReading())) return true;
  Session.carrierLost = true;
  return false;
}

}  // namespace

bool CarrierPresent() { return CarrierOfLine(true); }
bool CarrierPresentAfterWait() { return CarrierOfLine(false); }

void HangUp() {
  if (Display.localMode) return;
  Session.carrierLost = true;
  if (remoteLine) remoteLine->HangUp();
}

std::string_view CommDescription() { return remoteLine ? remoteLine->Description() : " No Comm"; }

void SetHandOver(HandOverKind kind, int descriptor, const std::string& source) {
  handOver = kind;
  handOverFd = descriptor;
  handOverSource = source;
}

HandOverKind CurrentHandOver() { return handOver; }

void UseRawSocket() { rawSocket = true; }

bool StdioDoor() { return handOver == HandOverKind::kStandardIo; }

void UseStandardIo() {
  SetHandOver(HandOverKind::kStandardIo, 0);
  SetReportToStandardError(true);
  platform::LocalTerminal().SetDiscard(true);
}

uint8_t DriverKind() { return driverKind; }

const std::string& CommsErrorText() { return commsErrorText; }

int OpenComms() {
  if (Display.localMode) return 0;
  // A connection installed before start-up (a test's scripted caller) stays.
  if (remoteLine && !openedLine) return 0;
  // A caller who goes away shows as a broken pipe on the next send, or as a
  // hang-up signal, never as the end of the process.
  platform::IgnoreBrokenPipes();
  platform::WatchHangupSignal();
  if (!(Session.fossilOptions & kNoFossil)) {
    if (handOver != HandOverKind::kNone) {
      if (!HandOverUsable()) {
        commsErrorText = handOverSource;
        return kCommsBadHandOver;
      }
      SetUpHandOver();
      return 0;
    }
    if (Session.fossilOptions & kForceFossil) return kCommsNoFossil;
  }
  return SetUpInternal();
}

void ResetComms() {
  CloseOpenedLine();
  remoteLine = nullptr;
  handOver = HandOverKind::kNone;
  handOverFd = -1;
  rawSocket = false;
  handOverSource.clear();
  driverKind = kDriverNone;
  commsErrorText.clear();
  SetReportToStandardError(false);
  platform::LocalTerminal().SetDiscard(false);
  endingForLine = false;
  platform::ResetHangupSignal();
}
