// The sysop's keyboard: the terminal on standard input, read without waiting.
#pragma once

#include <string>

namespace platform {

// What the door runtime needs of a keyboard; tests replace it with a scripted one.
class LocalKeyboard {
 public:
  virtual ~LocalKeyboard() = default;
  // Appends the bytes typed so far, without waiting. Returns false once the
  // keyboard is gone (its terminal closed): it then delivers nothing more.
  virtual bool Read(std::string& out) = 0;
  // The descriptor a wait for keys polls on (-1: none).
  virtual int WaitDescriptor() const = 0;
};

// Puts standard input in raw mode and returns it as the sysop's keyboard, or
// nullptr when standard input is not a terminal (there are then no local keys).
// The terminal's settings come back on CloseConsoleKeyboard, and also when the
// program is ended by SIGTERM, SIGHUP or SIGINT.
LocalKeyboard* OpenConsoleKeyboard();
void CloseConsoleKeyboard();

// The descriptor of standard input (a stdio door's caller is there, not the sysop).
int StandardInputDescriptor();

}  // namespace platform
