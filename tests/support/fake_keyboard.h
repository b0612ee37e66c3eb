// A scripted sysop's keyboard: bytes the test types are read by the door.
#pragma once

#include <string>

#include "platform/line/console_keyboard.h"

class FakeKeyboard : public platform::LocalKeyboard {
 public:
  bool Read(std::string& out) override {
    if (gone) return false;
    out += typed;
    typed.clear();
    return true;
  }
  int WaitDescriptor() const override { return -1; }

  bool gone = false;  // the sysop's terminal was closed
  void Type(std::string_view keys) { typed += keys; }
  bool HasInput() const { return !typed.empty(); }

  std::string typed;
};
