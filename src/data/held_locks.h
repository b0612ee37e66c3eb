// The locks this process holds (data/game_lock.cpp, data/run_lock.cpp): the
// game locks and turn marks by game number, and the run lock. A lock belongs
// to the process (its open file description), and the exit handlers and the
// I/O error stop release them wherever the end comes from: one set per process.
#pragma once

#include <map>
#include <string>

#include "platform/lock_file.h"

struct HeldLock {
  std::string path;
  int fd;
  platform::FileIdentity id;
};

struct HeldLocks {
  std::map<int, HeldLock> games;
  std::map<int, HeldLock> marks;
  int runLock = -1;  // the run lock's descriptor while held
};

HeldLocks& ProcessLocks();
