// What every driver of the caller's line shares: a receive ring, buffered
// sends with the stall limit, carrier bookkeeping and the wait descriptor.
// The drivers add how bytes are decoded and encoded (telnet), how the carrier
// and clear-to-send are read (modem lines) and how the line is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line/lines.h"
#include "platform/line/remote_line.h"

namespace platform {

// A fixed-size ring of received bytes.
class ByteRing {
 public:
  explicit ByteRing(size_t capacity) : buf_(capacity) {}
  size_t size() const { return count_; }
  size_t space() const { return buf_.size() - count_; }
  bool empty() const { return count_ == 0; }
  // Stores the byte; false (and the byte dropped) when the ring is full.
  bool Push(uint8_t b);
  int Pop();  // -1 when empty
  void Clear() { head_ = tail_ = count_ = 0; }

 private:
  std::vector<uint8_t> buf_;
  size_t head_ = 0, tail_ = 0, count_ = 0;
};

class DescriptorLine : public RemoteLine {
 public:
  DescriptorLine(int inFd, int outFd, std::string description, size_t ringSize, bool dropOverflow,
                 const LineOptions& options);
  ~DescriptorLine() override;

  void Send(std::string_view bytes) override;
  void Flush() override;
  bool CharAvailable() override;
  int ReadChar() override;
  void FlushInput() override;
  bool Carrier() override;
  void ReceiveReady() override;
  int ReadBufferedChar() override { return ring_.Pop(); }
  bool CarrierWithoutReading() override;
  void HangUp() override;
  int WaitDescriptor() const override;
  std::string_view Description() const override { return description_; }
  bool Stalled() const override { return stalled_; }

 protected:
  // Turns bytes read from the descriptor into the caller's keys (PushKey).
  virtual void Decode(const char* data, size_t n);
  // Turns the game's bytes into what goes on the wire (AppendWire).
  virtual void Encode(std::string_view bytes);
  // Carrier detect of the modem lines; true where there are none.
  virtual bool ModemCarrier() { return true; }
  // Clear-to-send of the modem lines; true where there are none.
  virtual bool ClearToSend() { return true; }
  // Drops the connection (after the pending output has been sent).
  virtual void DropLine() {}
  // Writes without waiting; returns the count written, 0 when the descriptor
  // cannot take more now, -1 on a broken connection.
  virtual ssize_t WriteSome(const char* data, size_t n);

  void PushKey(uint8_t b) { ring_.Push(b); }
  void AppendWire(std::string_view bytes) { wire_.append(bytes); }
  bool lost() const { return lost_; }
  int inFd() const { return inFd_; }
  int outFd() const { return outFd_; }
  const LineOptions& options() const { return options_; }
  // Closes the descriptors at destruction (a line that opened them itself,
  // or the F@ option).
  void SetCloseAtDestruction(bool close) { closeFds_ = close; }

 private:
  // Reads what has arrived, without waiting, into the ring.
  void Pump();
  // One read of up to `room` bytes into the ring; the count read (0: nothing
  // now, or the line was found lost).
  size_t ReadOnce(size_t room);
  size_t ReadRoom() const;

  int inFd_, outFd_;
  std::string description_;
  ByteRing ring_;
  bool dropOverflow_;
  LineOptions options_;
  std::string wire_;  // encoded bytes not yet written
  bool lost_ = false;
  bool stalled_ = false;
  bool closeFds_ = false;
};

}  // namespace platform
