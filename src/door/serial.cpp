#include "door/serial.h"

#include <memory>

#include "door/door_session.h"
#include "door/input.h"
#include "door/status_line.h"
#include "platform/cp437.h"
#include "platform/line/lines.h"
#include "platform/terminal.h"
#include "runtime/exit.h"
#include "runtime/output.h"

namespace {

constexpr int kComPortsInTable = 4;

// A send that stalled for the limit, or found the carrier gone, ends the run
// with the time-out report (once: the exit handlers may send again).
void CheckLineAfterSend(DoorSession& session) {
  LineState& l = session.line;
  if (!l.remoteLine || Display.localMode || l.endingForLine) return;
  bool lost = session.caller.carrierCheck && !l.remoteLine->Carrier();
  if (!lost && !l.remoteLine->Stalled()) return;
  if (lost) session.caller.carrierLost = true;
  l.endingForLine = true;
  TimeoutExit(session, false);
}

platform::LineOptions OptionsFromSession(const SessionState& caller) {
  platform::LineOptions o;
  o.carrierCheck = caller.carrierCheck;
  return o;
}

void CloseOpenedLine(LineState& l) {
  if (l.openedLine) {
    l.openedLine->Flush();
    if (l.remoteLine == l.openedLine.get()) l.remoteLine = nullptr;
    l.openedLine.reset();  // restores the line's settings, closes what the door opened
  }
}

void InstallLine(DoorSession& session, std::unique_ptr<platform::RemoteLine> line, uint8_t kind) {
  UseCallerOutput(session);
  LineState& l = session.line;
  l.openedLine = std::move(line);
  l.remoteLine = l.openedLine.get();
  l.driverKind = kind;
  RegisterExitHandler([&l] { CloseOpenedLine(l); });
}

// A socket must be an open socket (some BBS packages write -1 as the handle);
// a serial handle must be an open terminal.
bool HandOverUsable(const LineState& l) {
  switch (l.handOver) {
    case HandOverKind::kSocket:
      return platform::KindOfDescriptor(l.handOverFd) == platform::DescriptorKind::Socket;
    case HandOverKind::kSerialHandle:
      return platform::KindOfDescriptor(l.handOverFd) == platform::DescriptorKind::Terminal;
    default:
      return true;
  }
}

// The FOSSIL set-up: the handed-over connection becomes the line. With F@ the
// descriptor is closed at exit; without it the door leaves it to the BBS.
void SetUpHandOver(DoorSession& session) {
  const LineState& l = session.line;
  bool closeAtExit = (session.caller.fossilOptions & kDeinitFossil) != 0;
  auto options = OptionsFromSession(session.caller);
  std::unique_ptr<platform::RemoteLine> line;
  switch (l.handOver) {
    case HandOverKind::kSocket:
      line = l.rawSocket ? platform::OpenRawSocket(l.handOverFd, closeAtExit, options)
                         : platform::OpenTelnetSocket(l.handOverFd, closeAtExit, options);
      break;
    case HandOverKind::kSerialHandle:
      line = platform::OpenHandedSerial(l.handOverFd, closeAtExit, options);
      break;
    case HandOverKind::kStandardIo:
    case HandOverKind::kNone:
      line = platform::OpenStdioLine(options);
      break;
  }
  line->FlushInput();
  InstallLine(session, std::move(line), kDriverFossil);
}

// The internal driver: COM n (VANTO_COM<n> or /dev/ttyS<n-1>), or the ttyS
// device at the port address that /I gave. COM5 to COM8 have no device unless
// VANTO_COM<n> names one.
int SetUpInternal(DoorSession& session) {
  static constexpr uint16_t kStandardBases[kComPortsInTable] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
  const SessionState& caller = session.caller;
  std::string& errorText = session.line.commsErrorText;
  int index = caller.portIndex;
  if (index < 0 || index > 7) return kCommsBadPort;
  std::string path;
  if (index < kComPortsInTable && caller.portBase != kStandardBases[index]) {
    // /I named a port address of its own.
    path = platform::DeviceForPortAddress(caller.portBase);
    if (path.empty()) {
      static constexpr char kDigits[] = "0123456789ABCDEF";
      errorText = "port ";
      for (int shift = 12; shift >= 0; shift -= 4) errorText += kDigits[(caller.portBase >> shift) & 0xF];
      return kCommsDeviceError;
    }
  } else if (index >= kComPortsInTable && !platform::ComPortNamed(index + 1)) {
    return kCommsBadPort;
  } else {
    path = platform::ComPortDevice(index + 1);
  }
  std::string error;
  auto line = platform::OpenSerialDevice(path, error, OptionsFromSession(caller));
  if (!line) {
    errorText = path;
    return kCommsDeviceError;
  }
  line->FlushInput();
  InstallLine(session, std::move(line), kDriverInternal);
  return 0;
}

DoorSession& Of(void* context) { return *static_cast<DoorSession*>(context); }

}  // namespace

LineState::~LineState() { CloseOpenedLine(*this); }

void SetRemoteLine(DoorSession& session, platform::RemoteLine* line) {
  UseCallerOutput(session);
  session.line.remoteLine = line;
}

void UseCallerOutput(DoorSession& session) {
  // The output's flush sends what the line holds without the checks of
  // FlushRemote: a stall or a lost carrier shows at the next send or key wait.
  SetRemoteOutput(RemoteOutput{
      .context = &session,
      .send = [](void* context, std::string_view bytes) { SendText(Of(context), bytes); },
      .flush =
          [](void* context) {
            if (platform::RemoteLine* line = Of(context).line.remoteLine) line->Flush();
          },
      .showStatusLine =
          [](void* context) {
            if (Of(context).caller.userNameKnown) ShowStatusLine(Of(context));
          }});
  session.line.givesOutput = true;
}

void ReleaseCallerOutput(DoorSession& session) {
  if (!session.line.givesOutput) return;
  SetRemoteOutput(RemoteOutput{});
  session.line.givesOutput = false;
}

platform::RemoteLine* CurrentRemoteLine(const DoorSession& session) { return session.line.remoteLine; }

void SendText(DoorSession& session, std::string_view text) {
  if (session.caller.callerCharset == kCharsetUtf8)
    SendUntranslated(session, platform::Cp437ToUtf8Terminal(text));
  else
    SendUntranslated(session, text);
}

void SendUntranslated(DoorSession& session, std::string_view bytes) {
  platform::RemoteLine* line = session.line.remoteLine;
  if (!line) return;
  line->Send(bytes);
  if (line->Stalled()) CheckLineAfterSend(session);
}

void FlushRemote(DoorSession& session) {
  if (!session.line.remoteLine) return;
  session.line.remoteLine->Flush();
  CheckLineAfterSend(session);
}

bool RemoteCharAvailable(const DoorSession& session) {
  return session.line.remoteLine && session.line.remoteLine->CharAvailable();
}

uint8_t RemoteReadChar(DoorSession& session) {
  if (!session.line.remoteLine) return 0;
  int c = session.line.remoteLine->ReadChar();
  return c < 0 ? 0 : static_cast<uint8_t>(c);
}

void RemoteFlushInput(DoorSession& session) {
  if (session.line.remoteLine) session.line.remoteLine->FlushInput();
}

void RemoteReceiveReady(DoorSession& session) {
  if (session.line.remoteLine) session.line.remoteLine->ReceiveReady();
}

int RemoteReadBufferedChar(DoorSession& session) {
  return session.line.remoteLine ? session.line.remoteLine->ReadBufferedChar() : -1;
}

namespace {

bool CarrierOfLine(DoorSession& session, bool readFirst) {
  if (Display.localMode) return true;
  platform::RemoteLine* line = session.line.remoteLine;
  SessionState& caller = session.caller;
  // A send that stalled ends the run at the next look at the line.
  if (line && line->Stalled()) CheckLineAfterSend(session);
  if (!caller.carrierCheck) return true;
  if (caller.carrierLost) return false;
  if (line && (readFirst ? line->Carrier() : line->CarrierWithoutReading())) return true;
  caller.carrierLost = true;
  return false;
}

}  // namespace

bool CarrierPresent(DoorSession& session) { return CarrierOfLine(session, true); }
bool CarrierPresentAfterWait(DoorSession& session) { return CarrierOfLine(session, false); }

void HangUp(DoorSession& session) {
  if (Display.localMode) return;
  session.caller.carrierLost = true;
  if (session.line.remoteLine) session.line.remoteLine->HangUp();
}

std::string_view CommDescription(const DoorSession& session) {
  return session.line.remoteLine ? session.line.remoteLine->Description() : " No Comm";
}

void SetHandOver(DoorSession& session, HandOverKind kind, int descriptor, const std::string& source) {
  session.line.handOver = kind;
  session.line.handOverFd = descriptor;
  session.line.handOverSource = source;
}

HandOverKind CurrentHandOver(const DoorSession& session) { return session.line.handOver; }

void UseRawSocket(DoorSession& session) { session.line.rawSocket = true; }

bool StdioDoor(const DoorSession& session) { return session.line.handOver == HandOverKind::kStandardIo; }

void UseStandardIo(DoorSession& session) {
  SetHandOver(session, HandOverKind::kStandardIo, 0);
  SetReportToStandardError(true);
  platform::LocalTerminal().SetDiscard(true);
}

uint8_t DriverKind(const DoorSession& session) { return session.line.driverKind; }

const std::string& CommsErrorText(const DoorSession& session) { return session.line.commsErrorText; }

int OpenComms(DoorSession& session) {
  if (Display.localMode) return 0;
  LineState& l = session.line;
  // A connection installed before start-up (a test's scripted caller) stays.
  if (l.remoteLine && !l.openedLine) return 0;
  // A caller who goes away shows as a broken pipe on the next send, or as a
  // hang-up signal, never as the end of the process.
  platform::IgnoreBrokenPipes();
  platform::WatchHangupSignal();
  if (!(session.caller.fossilOptions & kNoFossil)) {
    if (l.handOver != HandOverKind::kNone) {
      if (!HandOverUsable(l)) {
        l.commsErrorText = l.handOverSource;
        return kCommsBadHandOver;
      }
      SetUpHandOver(session);
      return 0;
    }
    if (session.caller.fossilOptions & kForceFossil) return kCommsNoFossil;
  }
  return SetUpInternal(session);
}
