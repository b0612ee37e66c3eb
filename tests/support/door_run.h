// The door runtime in its start state for one test case, and back at the end:
// a fresh caller's session (its line, keys and start-up state among them),
// exit state forgotten, the test's clock
// installed, the sysop's screen captured as code page 437 text (no UTF-8), the
// error log in a place of the test's choosing, and the program's end turned
// into a ProgramEnded exception that the test catches.
#pragma once

#include <string>

#include "door/door_session.h"
#include "platform/clock.h"

struct ProgramEnded {
  int code;
};

class DoorRunState {
 public:
  DoorRunState(platform::Clock& clock, const std::string& errorLog);
  ~DoorRunState();
  // Back to the start state within one test (tables of cases that each need it).
  void Restart();
  DoorRunState(const DoorRunState&) = delete;
  DoorRunState& operator=(const DoorRunState&) = delete;

  std::string local;   // every byte the sysop's screen received
  DoorSession session;  // the caller's, fresh at each start

 private:
  platform::Clock& clock_;
  std::string errorLog_;
};
