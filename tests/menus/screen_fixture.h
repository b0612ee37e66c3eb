// A remote call whose caller is a scripted FakeLine: keys are queued with Type,
// and what the door sent is fed into a screen model on demand.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "data/records.h"
#include "door/exit.h"
#include "door/output.h"
#include "door/serial.h"
#include "door/session.h"
#include "support/fake_line.h"
#include "support/screen.h"

class RemoteScreenTest : public ::testing::Test {
 protected:
  FakeLine line;
  ScreenModel screen;

  void SetUp() override {
    ResetSessionState();
    ResetExitHandlers();
    Session.localMode = false;
    Session.mirrorLocal = false;
    SetRemoteLine(&line);
    CurrentGameRecord = GameRecord{};
    CurrentPlanet = PlanetRecord{};
  }
  void TearDown() override {
    SetRemoteLine(nullptr);
    ResetExitHandlers();
    ResetSessionState();
  }
  // Feeds what was sent since the last call into the screen; returns the bytes.
  std::string Update() {
    DoorFlushOutput();
    std::string bytes = line.Take();
    screen.FeedCp437(bytes);
    return bytes;
  }
  // Cell text of the screen (after an Update).
  std::string At(int col, int row, int len) const { return screen.Text(col, row, len); }
};
