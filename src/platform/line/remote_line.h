// The caller's connection as the door runtime sees it: a byte stream with a
// carrier. The serial device, a handed-over socket or standard I/O implement it;
// tests replace it with a scripted line.
#pragma once

#include <string_view>

namespace platform {

class RemoteLine {
 public:
  virtual ~RemoteLine() = default;
  // Queues bytes for the caller; they leave on Flush (or when the queue is full).
  virtual void Send(std::string_view bytes) = 0;
  virtual void Flush() = 0;
  // Reads what has arrived without waiting.
  virtual bool CharAvailable() = 0;
  virtual int ReadChar() = 0;  // next byte 0-255, or -1 when none is waiting
  virtual void FlushInput() = 0;
  virtual bool Carrier() = 0;
  // The key wait's forms, for a line whose WaitDescriptor the wait watched.
  // ReceiveReady: the wait found the descriptor readable; read what is there
  // without looking first. ReadBufferedChar: the next byte already received
  // (-1: none), without reading the descriptor. CarrierWithoutReading: the
  // carrier as the last read left it (a hang-up shows as the end of the
  // stream there, or as the wait's hang-up signal).
  virtual void ReceiveReady() { CharAvailable(); }
  virtual int ReadBufferedChar() { return CharAvailable() ? ReadChar() : -1; }
  virtual bool CarrierWithoutReading() { return Carrier(); }
  virtual void HangUp() = 0;
  // The descriptor a wait for the caller's keys polls on (-1: none).
  virtual int WaitDescriptor() const = 0;
  // The text the status line shows for this driver.
  virtual std::string_view Description() const = 0;
  // A send made no progress for the stall limit (a minute) with the carrier
  // still present; the line then discards further output.
  virtual bool Stalled() const { return false; }
};

}  // namespace platform
