// The caller's connections: the drivers behind RemoteLine.
//
// The internal driver opens a serial device itself (the COM port of the drop
// file or /C). The hand-over drivers take a connection the BBS opened: a telnet
// socket or a serial descriptor named in DOOR32.SYS, or the door's own standard
// input and output (a stdio door).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/line/remote_line.h"

namespace platform {

// How a connection behaves; tests shorten the limits.
struct LineOptions {
  int64_t stallMs = 60000;   // a send that makes no progress this long gives up
  int64_t hangUpMs = 1978;   // DTR and RTS held down on hang-up (36 ticks)
  bool carrierCheck = true;  // false (/K): the modem's carrier detect is ignored
};

// The device of COM n (1-based): VANTO_COM<n> when set and not empty, else
// /dev/ttyS<n-1>.
std::string ComPortDevice(int comNumber);
// True when VANTO_COM<n> names a device.
bool ComPortNamed(int comNumber);
// The ttyS device whose I/O port (as listed in /sys/class/tty/*/port) is
// `base`; empty when there is none. `sysRoot` is the sysfs tree (tests).
std::string DeviceForPortAddress(uint16_t base, const std::string& sysRoot = "/sys/class/tty");

// The internal driver on a serial device: raw mode, speed and data format
// untouched, HUPCL cleared, carrier and clear-to-send read from the modem
// lines, a 1024-byte receive ring that drops what overflows. Returns nullptr
// when the device cannot be opened (errorText then says why).
std::unique_ptr<RemoteLine> OpenSerialDevice(const std::string& path, std::string& errorText,
                                             const LineOptions& options = {});

// The hand-over drivers. The descriptor stays the BBS's: it is closed only
// when closeAtExit is set (the F@ option).
std::unique_ptr<RemoteLine> OpenHandedSerial(int fd, bool closeAtExit, const LineOptions& options = {});
std::unique_ptr<RemoteLine> OpenTelnetSocket(int fd, bool closeAtExit, const LineOptions& options = {});
// A socket of a door server's rlogin call: bytes as they are, the client's
// window-size messages dropped.
std::unique_ptr<RemoteLine> OpenRawSocket(int fd, bool closeAtExit, const LineOptions& options = {});
// Standard input and output; a terminal on standard input is put in raw mode
// until the line is destroyed.
std::unique_ptr<RemoteLine> OpenStdioLine(const LineOptions& options = {});

// What a handed-over descriptor is.
enum class DescriptorKind { Closed, Socket, Terminal, Other };
DescriptorKind KindOfDescriptor(int fd);

// A broken pipe becomes an error on the write (EPIPE), never a signal.
void IgnoreBrokenPipes();
// SIGHUP marks every connection as having lost its carrier and makes
// HangupWakeDescriptor() readable, which the key wait watches.
void WatchHangupSignal();
bool HangupSignalled();
// The read end of the pipe that a SIGHUP writes to (-1 before WatchHangupSignal);
// the key wait watches it, whatever the line waits on.
int HangupWakeDescriptor();
// Empties that pipe once a wait woke on it; HangupSignalled() stays true. The
// pipe is only a wake-up: whoever waits looks at the flag after every wait.
void ClearHangupWake();
// Tests: forget an earlier SIGHUP.
void ResetHangupSignal();

}  // namespace platform
