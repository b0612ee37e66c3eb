// The serial driver's operations over the caller's connection. In local mode
// there is no connection and these do nothing (carrier is always present).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/remote_line.h"

// Installs the connection the remote side uses (nullptr: none). The caller
// keeps ownership.
void SetRemoteLine(platform::RemoteLine* line);
platform::RemoteLine* CurrentRemoteLine();

void SendChar(uint8_t c);
void SendText(std::string_view text);
bool RemoteCharAvailable();
uint8_t RemoteReadChar();
void RemoteFlushInput();
// True in local mode, after /K, and while the connection holds its carrier.
bool CarrierPresent();
void HangUp();
// The communications description for the status line.
std::string_view CommDescription();

// Opens the caller's connection at the end of start-up (nothing in local mode).
// Returns 0, or the code that start-up passes to FatalError.
int OpenComms();
