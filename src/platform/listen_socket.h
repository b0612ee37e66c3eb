// TCP listening sockets for the door server: IPv4 addresses, accepted calls
// with their peer's address.
#pragma once

#include <string>

namespace platform {

// A non-blocking listening socket on `address` (dotted IPv4) and `port`;
// -1 with `error` set when it cannot be had. Closed at exec.
int ListenTcp(const std::string& address, int port, std::string& error);
// One waiting call (close-on-exec, blocking), or -1 when none is waiting;
// `peer` is its address.
int AcceptCall(int listenFd, std::string& peer);
// Whether a dotted IPv4 address is a loopback one (127.0.0.0/8).
bool IsLoopbackAddress(const std::string& address);
// Whether the text is a dotted IPv4 address.
bool IsIpv4Address(const std::string& address);
// Sends all of `bytes` (a short wait at most; a caller who reads nothing loses
// the rest). Never raises SIGPIPE.
void SendToCall(int fd, const std::string& bytes);

}  // namespace platform
