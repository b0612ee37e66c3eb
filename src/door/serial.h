// The serial driver's operations over the caller's connection. In local mode
// there is no connection and these do nothing (carrier is always present).
//
// Two drivers, chosen by OpenComms: the FOSSIL-style hand-over (a connection
// the BBS opened: a telnet socket or serial descriptor named in DOOR32.SYS, or
// standard I/O with /V) and the internal driver on a serial device that the
// door opens itself (COM n, or the port address of /I).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/line/remote_line.h"

// The connection a BBS hands over, recorded while the command line is read
// and opened by OpenComms.
enum class HandOverKind : uint8_t {
  kNone,
  kSocket,        // a telnet socket (DOOR32.SYS comm type 2)
  kSerialHandle,  // a serial descriptor (DOOR32.SYS comm type 1)
  kStandardIo,    // the door's standard input and output (/V)
};

// driverKind values.
constexpr uint8_t kDriverNone = 0;
constexpr uint8_t kDriverInternal = 2;
constexpr uint8_t kDriverFossil = 3;

// The caller's line (DoorSession::line): the connection in use, the one
// OpenComms opened, and what the command line said was handed over.
struct LineState {
  platform::RemoteLine* remoteLine = nullptr;        // the connection in use (nullptr: none)
  std::unique_ptr<platform::RemoteLine> openedLine;  // the one OpenComms made
  HandOverKind handOver = HandOverKind::kNone;
  int handOverFd = -1;
  std::string handOverSource;  // where the hand-over was named (the drop file)
  bool rawSocket = false;      // --raw: the socket carries no telnet
  uint8_t driverKind = kDriverNone;
  std::string commsErrorText;  // the device or drop file of the last failed OpenComms
  bool endingForLine = false;  // a stall or a lost carrier is ending the run
  bool givesOutput = false;    // the runtime's output sends to this line

  LineState() = default;
  // Flushes and closes the line OpenComms opened, restoring its settings.
  ~LineState();
  LineState(const LineState&) = delete;
  LineState& operator=(const LineState&) = delete;
};

struct DoorSession;

// Installs the connection the remote side uses (nullptr: none). The caller
// keeps ownership.
void SetRemoteLine(DoorSession& session, platform::RemoteLine* line);
// Gives the runtime's output its remote side, over this session: sends and
// flushes go to the caller's line, a clear redraws the status line.
// Start-up, OpenComms and SetRemoteLine do it; it stays until the session ends.
void UseCallerOutput(DoorSession& session);
// The session ends: the runtime's output no longer reaches it.
void ReleaseCallerOutput(DoorSession& session);
platform::RemoteLine* CurrentRemoteLine(const DoorSession& session);

// Queues the game's code page 437 text for the caller: as it is, or as UTF-8
// for a caller whose terminal is UTF-8.
void SendText(DoorSession& session, std::string_view text);
// Queues bytes for the caller as they are (the charset probe).
void SendUntranslated(DoorSession& session, std::string_view bytes);
// Sends what is queued for the caller; a stall or a lost carrier ends the run.
// Kept for the tests of those checks (the output flushes the line itself).
void FlushRemote(DoorSession& session);
bool RemoteCharAvailable(const DoorSession& session);
uint8_t RemoteReadChar(DoorSession& session);
void RemoteFlushInput(DoorSession& session);
// The key wait's forms (see RemoteLine): read what the wait found readable,
// take a byte already received (-1: none), and the carrier as the last read
// left it.
void RemoteReceiveReady(DoorSession& session);
int RemoteReadBufferedChar(DoorSession& session);
// True in local mode, after /K, and while the connection holds its carrier.
bool CarrierPresent(DoorSession& session);
bool CarrierPresentAfterWait(DoorSession& session);
void HangUp(DoorSession& session);
// The communications description for the status line.
std::string_view CommDescription(const DoorSession& session);

// `source` names where the hand-over came from (the drop file), for the
// error when the descriptor is not the connection it should be.
void SetHandOver(DoorSession& session, HandOverKind kind, int descriptor, const std::string& source = {});
HandOverKind CurrentHandOver(const DoorSession& session);
// --raw: the handed-over socket carries the call's bytes as they are (a door
// server's rlogin call): no telnet is sent or read on it.
void UseRawSocket(DoorSession& session);
// The caller is on standard input and output: there is no local screen.
bool StdioDoor(const DoorSession& session);
// /V: the caller is on standard input and output. Nothing but the game goes
// to standard output then; FatalError and the I/O error stop report on
// standard error, which BBS packages log.
void UseStandardIo(DoorSession& session);

uint8_t DriverKind(const DoorSession& session);  // kept for the tests: which driver OpenComms chose

// OpenComms results besides 0.
constexpr int kCommsNoFossil = 31;     // F+ without a handed-over connection
constexpr int kCommsBadPort = 13;      // COM5 to COM8 with nothing behind them
constexpr int kCommsBadHandOver = 5;   // DOOR32.SYS names a descriptor that is not its connection
constexpr int kCommsDeviceError = 32;  // the serial device could not be opened
// The text FatalError embeds for the last failed OpenComms (the device or
// the drop file).
const std::string& CommsErrorText(const DoorSession& session);

// Opens the caller's connection at the end of start-up (nothing in local mode).
// Returns 0, or the code that start-up passes to FatalError. The line it
// opens is closed at exit, or when the session ends.
int OpenComms(DoorSession& session);
