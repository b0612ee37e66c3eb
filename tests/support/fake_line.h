// A scripted caller: bytes the door sends are captured, bytes the test queues
// arrive as the caller's keys, and the carrier is a flag.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/line/remote_line.h"

class FakeLine : public platform::RemoteLine {
 public:
  void Send(std::string_view bytes) override {
    pending += bytes;
    if (onSend) onSend(bytes);
  }
  void Flush() override {
    sent += pending;
    pending.clear();
    ++flushes;
  }
  bool CharAvailable() override { return !input.empty(); }
  int ReadChar() override {
    if (input.empty()) return -1;
    int c = static_cast<unsigned char>(input.front());
    input.pop_front();
    return c;
  }
  void FlushInput() override { input.clear(); }
  bool Carrier() override { return carrier; }
  void HangUp() override {
    hungUp = true;
    carrier = false;
  }
  int WaitDescriptor() const override { return -1; }
  std::string_view Description() const override { return description; }

  void Type(std::string_view keys) { input.insert(input.end(), keys.begin(), keys.end()); }
  // Everything sent so far, flushed or not; clears the capture.
  std::string Take() {
    std::string all = sent + pending;
    sent.clear();
    pending.clear();
    return all;
  }

  std::string sent, pending;
  std::deque<char> input;
  bool carrier = true;
  bool hungUp = false;
  int flushes = 0;
  std::string description = " Test line";
  // Sees every send as it is made (tests note when a byte went out).
  std::function<void(std::string_view)> onSend;
};
