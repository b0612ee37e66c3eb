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
  // The same when the key wait has just found the descriptor readable: reads
  // without looking first.
  virtual bool ReadReady(std::string& out) { return Read(out); }
  // The descriptor a wait for keys polls on (-1: none).
  virtual int WaitDescriptor() const = 0;
};

// Puts standard input in raw mode and returns it as the sysop's keyboard, or
// nullptr when standard input is not a terminal (there are then no local keys).
// The terminal's settings come back on CloseConsoleKeyboard, and also when a
// second SIGTERM, SIGHUP or SIGINT ends the program at once (see below).
LocalKeyboard* OpenConsoleKeyboard();
void CloseConsoleKeyboard();

// SIGTERM, SIGINT and SIGHUP (unless another handler took SIGHUP: the caller's
// line counts it as a lost carrier) ask for an orderly end: the first one is
// noted and wakes the key wait through EndingSignalWakeDescriptor, which then
// ends the program through its exit handlers. A second one ends it at once.
// The keyboard watches them too, SIGHUP included; a handler that was there
// before (the line's) still gets the signal, so one hang-up is both a lost
// carrier and an ending signal.
void WatchEndingSignals();
// The signal that asked for the end, or 0; kHangupSignal is SIGHUP.
extern const int kHangupSignal;
int EndingSignal();
// "SIGTERM", "SIGINT", "SIGHUP" (or the number) for the activity log.
std::string SignalName(int sig);
int EndingSignalWakeDescriptor();
// Empties that pipe once a wait woke on it; EndingSignal() keeps the signal.
void ClearEndingSignalWake();
// Tests: forget an earlier ending signal and give the signals their handlers back.
void ResetEndingSignals();

// The descriptor of standard input (a stdio door's caller is there, not the sysop).
int StandardInputDescriptor();

}  // namespace platform
