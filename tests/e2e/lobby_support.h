// Runs the built vanto in local mode the way a sysop does, in a fresh data
// directory, and reads the records it leaves behind at their stored offsets.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "lobby/record_bytes.h"
#include "support/pty_process.h"

namespace lobby_e2e {

class LobbyRun : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<PtyProcess> vanto;

  // utf8 false: the terminal is the caller's, receiving code page 437 unchanged.
  // env: "NAME=value" set, "NAME" removed from the program's environment.
  void Start(std::vector<std::string> args = {"/L"}, bool utf8 = true,
             std::vector<std::string> env = {"VANTO_SEED=4711"}) {
    PtyProcess::Options options;
    options.utf8 = utf8;
    options.directory = dir.path();
    options.env = std::move(env);
    vanto = std::make_unique<PtyProcess>(VANTO_BIN, args, options);
  }
  const ScreenModel& Screen() const { return vanto->screen(); }
  // Waits for the text; the failure message shows the screen.
  ::testing::AssertionResult Shows(std::string_view text, int timeoutMs = 5000) {
    if (vanto->WaitForText(text, timeoutMs)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no \"" << text << "\" on\n" << vanto->screen().Dump();
  }
  // Text at screen (col, row) once it is there.
  ::testing::AssertionResult ShowsAt(int col, int row, std::string_view text, int timeoutMs = 5000) {
    const bool ok = vanto->WaitFor(
        [&](const ScreenModel& s) { return s.Text(col, row, static_cast<int>(text.size())) == text; }, timeoutMs);
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no \"" << text << "\" at (" << col << "," << row << ") but \""
                                         << vanto->screen().Text(col, row, static_cast<int>(text.size()))
                                         << "\" on\n"
                                         << vanto->screen().Dump();
  }
  void Send(std::string_view keys) { vanto->Send(keys); }
  // Name and ANSI question, up to the lobby menu.
  void ToLobby(std::string_view name = "Tester") {
    ASSERT_TRUE(Shows("Enter Name:"));
    Send(std::string(name) + "\r");
    ASSERT_TRUE(Shows("Do you have ANSI? (Y/n)"));
    Send("\r");
    ASSERT_TRUE(Shows("Quit Vanto"));
  }
  // Quits from the lobby and expects a normal end.
  void Quit() {
    Send("q");
    ASSERT_TRUE(Shows("Vantorum 0.92"));
    EXPECT_EQ(vanto->WaitExit(), 0);
  }
};

// A game with the caller `user` in slot 0, on turn 3, the planet Terra with
// 10000 credits.
inline void WritePlayedGame(const TempDir& dir, const std::string& user = "Tester") {
  std::string game = GameBytes("Andromeda", 3, 1);
  ListPlayer(game, 0, user, "Terra", "Bossman");
  dir.Write("GAMES.DAT", game);
  dir.Write("GAME1.DAT", PlanetBytes(user, "Terra", "Bossman", 10000));
}

// Content panel (x, y) on the screen.
inline int ContentCol(int x) { return x + 30; }
inline int ContentRow(int y) { return y + 3; }

}  // namespace lobby_e2e
