#include "door/serial.h"

#include "door/session.h"

namespace {
platform::RemoteLine* remoteLine = nullptr;
}

void SetRemoteLine(platform::RemoteLine* line) { remoteLine = line; }
platform::RemoteLine* CurrentRemoteLine() { return remoteLine; }

void SendChar(uint8_t c) {
  char ch = static_cast<char>(c);
  SendText(std::string_view(&ch, 1));
}

void SendText(std::string_view text) {
  if (remoteLine) remoteLine->Send(text);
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

bool CarrierPresent() {
  if (Session.localMode || !Session.carrierCheck) return true;
  if (Session.carrierLost) return false;
  if (remoteLine && remoteLine->Carrier()) return true;
  Session.carrierLost = true;
  return false;
}

void HangUp() {
  if (remoteLine) remoteLine->HangUp();
  Session.carrierLost = true;
}

std::string_view CommDescription() { return remoteLine ? remoteLine->Description() : " No Comm"; }

int OpenComms() {
  if (Session.localMode) return 0;
  // No driver for the named port on this build: the FOSSIL error.
  return remoteLine ? 0 : 31;
}
