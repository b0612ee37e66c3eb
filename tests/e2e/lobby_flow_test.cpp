// A caller's visit end to end: vanto /L under a pseudo-terminal in a fresh data
// directory, its screen read through the screen model, its files read back.
#include <gtest/gtest.h>

#include "lobby_support.h"

namespace lobby_e2e {
namespace {

using LobbyFlow = LobbyRun;

// An empty argument list brings up two pages of usage text. One key turns the page, and the run
// then ends by itself with code 0, so no second key is sent.
TEST_F(LobbyFlow, UsageScreenOnAnEmptyCommandLine) {
  Start({});
  ASSERT_TRUE(Shows("Any Key Continues..."));
  EXPECT_TRUE(Screen().Contains("No parameters passed."));
  EXPECT_TRUE(Screen().Contains(" /P     PCBoard 14.x, 15.0   /F     Forum BBS            /R     DOORINFO.DEF"));
  EXPECT_FALSE(Screen().Contains("Internal Comm Routines"));
  Send(" ");
  ASSERT_TRUE(Shows("  It also contains several Examples of how to use VANTO."));
  EXPECT_TRUE(Screen().Contains(" /Q     Quite Mode - Disables local Beeps"));
  EXPECT_EQ(vanto->WaitExit(), 0);
}

// The keys of a case go out in one write. In "xqY" the x and the q are passed over and Y answers,
// so a wrong key neither ends the run nor counts as yes. ENTER alone counts as yes, and n in
// either case ends the run with code 0 before the lobby is drawn.
TEST_F(LobbyFlow, AnsiQuestion) {
  struct Case {
    std::string name;
    std::string keys;
    bool playing;
  } cases[] = {
      {"Tester", "\r", true},
      {"", "y", true},  // an empty name is accepted
      {"Tester", "xqY", true},
      {"Tester", "n", false},
      {"Tester", "zN", false},
  };
  for (const Case& c : cases) {
    Start();
    ASSERT_TRUE(Shows("Enter Name:"));
    Send(c.name + "\r");
    ASSERT_TRUE(Shows("Do you have ANSI? (Y/n)"));
    EXPECT_TRUE(Screen().Contains("Vantorum requires an ANSI emulation."));
    EXPECT_TRUE(Screen().Contains("Make sure your NumLock is On."));
    Send(c.keys);
    if (c.playing) {
      ASSERT_TRUE(Shows("Quit Vanto")) << c.keys;
      // Positions are column first, then row, and the third number is a length.
      EXPECT_EQ(Screen().Text(5, 2, 8), "Vantorum");
      EXPECT_EQ(Screen().Text(6, 14, 20), "Turn your Numlock On");
      EXPECT_EQ(Screen().Text(8, 17, 12), "[8] Moves Up");
      EXPECT_EQ(Screen().Text(8, 19, 15), "[ENTER] Selects");
      // "[8]" starts at column 8, so column 9 is the key itself in colour 3, while the bracket at
      // column 8 has colour 2.
      EXPECT_EQ(Screen().Foreground(9, 17), 3);
      EXPECT_EQ(Screen().Foreground(8, 17), 2);
      Quit();
    } else {
      EXPECT_EQ(vanto->WaitExit(), 0) << c.keys;
      EXPECT_FALSE(Screen().Contains("Quit Vanto"));
    }
  }
}

// The data directory holds no games here, so entering a game and asking for the scoreboard both
// end in the same refusal. The steps build on each other: each key is read against the cursor row
// the step before left behind.
TEST_F(LobbyFlow, LobbyCursorAndHotKeys) {
  Start();
  ToLobby();
  // The lobby menu: letters at column 4 of the menu panel, rows 4 to 8.
  EXPECT_EQ(Screen().Text(2, 3, 28), std::string(28, '\xC4'));
  EXPECT_EQ(Screen().Text(2, 7, 24), "   S  Start A New Game  ");
  EXPECT_EQ(Screen().Text(2, 10, 24), "   Q  Quit Vanto        ");
  // The text starts at column 2 with three blanks, so column 5 is the hot key letter S.
  EXPECT_EQ(Screen().Foreground(5, 7), 6);
  EXPECT_TRUE(Screen().Contains("Available Games"));
  ASSERT_TRUE(ShowsAt(4, 6, "[E]"));
  Send("2");
  ASSERT_TRUE(ShowsAt(4, 7, "[S]"));
  EXPECT_EQ(Screen().Text(4, 6, 3), " E ");
  // From S on row 7 the first 8 goes up to E on row 6, and the second wraps to Q on row 10. These
  // are screen rows, two more than the panel rows.
  Send("88");
  ASSERT_TRUE(ShowsAt(4, 10, "[Q]"));  // wrapped from row 4 to row 8
  Send("2");
  ASSERT_TRUE(ShowsAt(4, 6, "[E]"));
  Send("8E");  // a hot key in either case chooses at once, wherever the cursor is
  ASSERT_TRUE(ShowsAt(ContentCol(9), ContentRow(2), "Sorry - No Games Are Currently Active."));
  // The 8 had wrapped the cursor to Q before E was pressed. It is still there, so a hot key acts
  // without moving the cursor.
  ASSERT_TRUE(ShowsAt(4, 10, "[Q]"));
  Send("o");  // no ONLINE.DOC: only the game list is drawn again, from a cleared panel
  // The old refusal must be seen to go first. The scoreboard prints the same words in the same
  // place, and the next check would otherwise pass on the text left from before.
  ASSERT_TRUE(vanto->WaitFor([](const ScreenModel& s) { return !s.Contains("Sorry - No Games"); }));
  Send("g");  // the scoreboard says the same
  ASSERT_TRUE(ShowsAt(ContentCol(9), ContentRow(2), "Sorry - No Games Are Currently Active."));
  // Reading on for a while gives a late redraw the chance to wipe the message before it is looked
  // for again.
  vanto->Drain(200);
  EXPECT_TRUE(Screen().Contains("Sorry - No Games Are Currently Active."));  // and it stays
  ASSERT_TRUE(ShowsAt(4, 10, "[Q]"));
  Send("\r");  // ENTER on the Q row quits
  ASSERT_TRUE(Shows("Vantorum 0.92"));
  EXPECT_EQ(vanto->WaitExit(), 0);
}

// One visit creates two games, founds a planet in the first, leaves and comes back, and only then
// are the files read. The values typed on the way (12000, 15, 15, 1, the names) are the ones
// expected in the records at the end, so a change to a key sequence has to be carried through to
// the offsets below.
TEST_F(LobbyFlow, CreateEnterFoundLeaveAndReenter) {
  Start();
  ToLobby();

  // A custom game: the name, then the four settings with 6, 4 and ENTER.
  Send("s");
  ASSERT_TRUE(Shows(" Create which type of game?"));
  EXPECT_EQ(Screen().Text(ContentCol(6), ContentRow(7), 14), "   C  Custom G");
  Send("c");
  ASSERT_TRUE(Shows("Enter Game Name: ..................."));
  EXPECT_TRUE(Screen().Contains("          (5 Characters Minimum)"));
  Send("orion Nebula\r");
  ASSERT_TRUE(Shows("Custom Game Settings"));
  ASSERT_TRUE(ShowsAt(ContentCol(15), ContentRow(6), "Starting Money: [  10000]"));
  EXPECT_EQ(Screen().Text(ContentCol(10), ContentRow(8), 30), "Turns of Protection:       20 ");
  // Each 6 adds 1000: 10000 becomes 12000 after two.
  Send("66");
  ASSERT_TRUE(ShowsAt(ContentCol(31), ContentRow(6), "[  12000]"));
  // ENTER confirms the money and moves on to the last turn, where 25 steps down from 40 give 15.
  // The default game created later shows the 40 in its record.
  Send("\r" + std::string(25, '4'));
  ASSERT_TRUE(ShowsAt(ContentCol(31), ContentRow(7), "[     15]"));
  // Only the setting being edited has brackets; the confirmed one keeps its digits in the same
  // columns with blanks around them.
  EXPECT_EQ(Screen().Text(ContentCol(31), ContentRow(6), 9), "   12000 ");
  Send("\r6");  // protection starts at 20, held within the last turn
  ASSERT_TRUE(ShowsAt(ContentCol(31), ContentRow(8), "[     15]"));
  // The first ENTER confirms the protection. The minimum of players starts at 6, so five steps
  // reach 1 and the sixth is held there; the record stores 1.
  Send("\r444444\r");
  // The rules, the caretakers and the computer empires: the defaults.
  ASSERT_TRUE(ShowsAt(ContentCol(31), ContentRow(10), "[      0]"));
  EXPECT_EQ(Screen().Text(ContentCol(13), ContentRow(12), 18), "Computer Empires: ");
  Send("\r\r\r");
  ASSERT_TRUE(ShowsAt(ContentCol(4), ContentRow(5), " 1"));
  // The first letter of the name is raised, the rest is kept as typed. Game n of the list stands
  // on content row 4 + n.
  ASSERT_TRUE(ShowsAt(ContentCol(8), ContentRow(5), "Orion Nebula"));

  // A short name creates nothing; a default game follows.
  Send("sdAbc\r");
  ASSERT_TRUE(Shows("Available Games"));
  Send("sd");
  ASSERT_TRUE(Shows("Enter Game Name:"));
  Send("andromeda\r");
  ASSERT_TRUE(ShowsAt(ContentCol(8), ContentRow(6), "Andromeda"));
  // These columns are the current turn, whether this caller has a planet in the game, and the
  // number of players. After the founding below, the first game's row changes to "Yes" and " 1".
  EXPECT_EQ(Screen().Text(ContentCol(27), ContentRow(6), 2), " 1");
  EXPECT_EQ(Screen().Text(ContentCol(34), ContentRow(6), 2), "No");
  EXPECT_EQ(Screen().Text(ContentCol(43), ContentRow(6), 2), " 0");
  EXPECT_FALSE(Screen().Contains("Abc"));

  // Enter the custom game and found a planet.
  Send("e");
  ASSERT_TRUE(Shows("Select Which Game To Play"));
  Send("\r");
  ASSERT_TRUE(Shows("Welcome to Vantorum"));
  // The marker file is there from the moment the game is entered, before a planet exists, and goes
  // when the caller leaves. Another node is refused while the game is held.
  EXPECT_TRUE(dir.Exists("GAME1.USE"));
  ASSERT_TRUE(ShowsAt(ContentCol(13), ContentRow(7), "[....................]"));
  Send("Abc\r");
  ASSERT_TRUE(ShowsAt(ContentCol(13), ContentRow(7), "[....................]"));
  // Seven characters are typed but only three are letters, so blanks around a name do not help it
  // over the minimum length.
  Send("  Xyz  \r");
  ASSERT_TRUE(ShowsAt(ContentCol(13), ContentRow(7), "[....................]"));
  EXPECT_FALSE(Screen().Contains("Now you need to choose"));
  Send("terra\r");
  ASSERT_TRUE(Shows("Now you need to choose a name that"));
  Send("Bossman\r");
  ASSERT_TRUE(Shows("A Aborts - Any Other Key Enters Game"));
  Send("g");
  ASSERT_TRUE(Shows("  The Terran Alliance recently discovered a"));
  EXPECT_EQ(Screen().Text(ContentCol(15), ContentRow(2), 21), "Quick Game Background");
  EXPECT_EQ(Screen().Text(ContentCol(2), ContentRow(17), 36), "threats until the peace treaty ends.");
  Send(" ");
  ASSERT_TRUE(Shows("basic resources.  Each planet has a \"Major\""));
  EXPECT_EQ(Screen().Text(ContentCol(2), ContentRow(17), 9), "per turn.");
  Send(" ");
  ASSERT_TRUE(Shows("Starting Statistics"));
  EXPECT_EQ(Screen().Text(ContentCol(15), ContentRow(6), 21), "Starting Money: 12000");
  EXPECT_EQ(Screen().Text(ContentCol(10), ContentRow(7), 23), "Turns of Protection: 15");
  EXPECT_EQ(Screen().Text(ContentCol(20), ContentRow(8), 13), "Last Turn: 15");
  EXPECT_EQ(Screen().Text(ContentCol(14), ContentRow(9), 18), "Minimum Players: 1");
  EXPECT_EQ(Screen().Foreground(ContentCol(15), ContentRow(6)), 6);
  // "Starting Money:" is 15 characters from column 15, so column 29 is the colon, which has a
  // colour of its own.
  EXPECT_EQ(Screen().Foreground(ContentCol(29), ContentRow(6)), 1);
  // The major differs from run to run, so the line is kept here and compared with the planet
  // record once the file is read.
  const std::string majorLine = Screen().Text(ContentCol(10), ContentRow(12), 30);
  // The founded planet is in its slot already, listed in the registry.
  EXPECT_EQ(dir.Read("GAME1.DAT").size(), kPlanetSize);
  Send(" ");

  // Play: header, indicators, quick status, the turn-1 notice, the main menu.
  ASSERT_TRUE(Shows("NOTICE!"));
  EXPECT_EQ(Screen().Text(ContentCol(5), ContentRow(6), 42), "There are currently 1 players signed up to");
  EXPECT_EQ(Screen().Text(ContentCol(5), ContentRow(8), 44), "advance until at least 1 players have signed");
  EXPECT_EQ(Screen().Text(38, 2, 12), "Orion Nebula");
  EXPECT_EQ(Screen().Text(63, 2, 16), "Turn:  1 of 15  ");
  EXPECT_EQ(Screen().Text(36, 3, 10), " Messages ");
  EXPECT_EQ(Screen().Text(68, 3, 6), " News ");
  ASSERT_TRUE(Shows("Main Menu"));
  // The rest of the screen follows the title: each part is waited for.
  EXPECT_TRUE(ShowsAt(5, 16, "Cash: 12000"));
  EXPECT_TRUE(ShowsAt(5, 17, "Pop.:  5000"));
  EXPECT_TRUE(ShowsAt(5, 20, "ABMs:     5"));
  EXPECT_TRUE(ShowsAt(17, 20, "Science:  50"));
  EXPECT_TRUE(ShowsAt(20, 19, "Food: 200"));
  EXPECT_TRUE(ShowsAt(5, 6, "     T  Trading         "));
  Send("em");  // the empire menu and straight back
  // The E row in brackets shows that the main menu is back, so the x that follows leaves the game
  // instead of reaching the empire menu.
  ASSERT_TRUE(ShowsAt(9, 5, "[E]"));
  Send("x");
  ASSERT_TRUE(Shows("Enter A Game"));
  ASSERT_TRUE(ShowsAt(ContentCol(34), ContentRow(5), "Yes"));
  EXPECT_EQ(Screen().Text(ContentCol(43), ContentRow(5), 2), " 1");
  EXPECT_FALSE(dir.Exists("GAME1.USE"));
  ASSERT_TRUE(ShowsAt(4, 6, "[E]"));  // the cursor stays on the E row

  // Re-entering goes straight to play.
  Send("e\r");
  ASSERT_TRUE(Shows("NOTICE!"));
  ASSERT_TRUE(Shows("Main Menu"));
  EXPECT_TRUE(ShowsAt(5, 16, "Cash: 12000"));
  Send("x");
  ASSERT_TRUE(Shows("Enter A Game"));
  Quit();

  // The files hold what the layouts say.
  const std::string games = dir.Read("GAMES.DAT");
  ASSERT_EQ(games.size(), 2 * kGameSize);
  // Strings carry a length byte in front, so a 20-character name takes 21 bytes. Twenty users of
  // 40 bytes run from 35 to 835, twenty planet names from 835 to 1255, and twenty aliases from
  // 1255 to 1675, where the state byte stands.
  const std::string g1 = games.substr(0, kGameSize), g2 = games.substr(kGameSize);
  EXPECT_EQ(PStringAt(g1, 0), "Orion Nebula");
  EXPECT_EQ(Int32At(g1, 21), 12000);
  EXPECT_EQ(Int16At(g1, 25), 15);
  EXPECT_EQ(Int16At(g1, 27), 1);
  EXPECT_EQ(Int16At(g1, 29), 15);
  EXPECT_EQ(Int16At(g1, 31), 1);
  EXPECT_EQ(Int16At(g1, 33), 1);
  EXPECT_EQ(PStringAt(g1, 35), "Tester");
  // Twenty asterisks mark an open slot. This is slot 1, the first after the founder's.
  EXPECT_EQ(PStringAt(g1, 35 + 40), "********************");
  EXPECT_EQ(PStringAt(g1, 835), "Terra");
  EXPECT_EQ(PStringAt(g1, 835 + 21 * 19), "********************");
  EXPECT_EQ(PStringAt(g1, 1255), "Bossman");
  EXPECT_EQ(PStringAt(g2, 0), "Andromeda");
  EXPECT_EQ(Int32At(g2, 21), 10000);
  EXPECT_EQ(Int16At(g2, 25), 20);
  EXPECT_EQ(Int16At(g2, 27), 1);
  EXPECT_EQ(Int16At(g2, 29), 40);
  EXPECT_EQ(Int16At(g2, 31), 0);
  EXPECT_EQ(Int16At(g2, 33), 6);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(PStringAt(g2, 35 + 40 * i), "********************");
    EXPECT_EQ(PStringAt(g2, 835 + 21 * i), "********************");
    // Open, with the start date (yyyymmdd) in the four bytes after the state.
    if (i == 0 || i >= 5) {
      EXPECT_EQ(ByteAt(g2, 1675 + i), 0) << i;
    }
  }
  // The date depends on the day of the run, so only its eight-digit form is bounded.
  EXPECT_GE(Int32At(g2, 1676), 20000101);
  EXPECT_LE(Int32At(g2, 1676), 99991231);

  const std::string p = dir.Read("GAME1.DAT");
  ASSERT_EQ(p.size(), kPlanetSize);
  EXPECT_EQ(PStringAt(p, 0), "Bossman");
  EXPECT_EQ(PStringAt(p, 21), "Tester");
  EXPECT_EQ(PStringAt(p, 61), "Terra");
  const int major = ByteAt(p, 166);
  // The value indexes the three texts below, so the test has to stop here if it is out of range.
  ASSERT_LE(major, 2);
  const char* majorTexts[] = {"Oil.", "Ore.", "Exotics."};
  // "Your planets major is " is 22 characters. With "Exotics." the comparison covers 30, exactly
  // the width kept from the screen.
  EXPECT_EQ(majorLine.substr(0, 22 + std::string(majorTexts[major]).size()),
            std::string("Your planets major is ") + majorTexts[major]);
  // The three stocks lie at 82, 86 and 90; the major one starts with 200, the others with 100.
  for (int r = 0; r < 3; ++r) EXPECT_EQ(Int32At(p, 82 + 4 * r), r == major ? 200 : 100) << r;
  EXPECT_EQ(Int32At(p, 94), 200);   // food
  EXPECT_EQ(Int32At(p, 98), 50);    // techPoints
  EXPECT_EQ(Int32At(p, 102), 0);    // electronics
  for (int f = 0; f < 4; ++f) EXPECT_EQ(Int16At(p, 106 + 2 * f), 1);
  EXPECT_EQ(Int16At(p, 114), 0);    // scienceLabs
  EXPECT_EQ(Int32At(p, 116), 12000);
  EXPECT_EQ(Int32At(p, 120), 5000);
  for (size_t off : {124, 128, 132, 136}) EXPECT_EQ(Int32At(p, off), 0) << off;
  EXPECT_EQ(Int16At(p, 140), 0);
  EXPECT_EQ(Int16At(p, 142), 0);
  EXPECT_EQ(Int16At(p, 144), 1);    // lastTurn: the turn play began on
  EXPECT_EQ(Int16At(p, 146), 0);
  EXPECT_EQ(Int16At(p, 148), 5);
  EXPECT_EQ(Int16At(p, 150), 0);
  EXPECT_EQ(Int16At(p, 152), 50);
  EXPECT_EQ(Int16At(p, 154), 5);
  EXPECT_EQ(Int16At(p, 156), 0);
  // These values vary between runs, so only their bounds are checked, as with the four bytes from
  // 162.
  for (size_t off : {158, 160}) {
    EXPECT_GE(Int16At(p, off), 1);
    EXPECT_LE(Int16At(p, off), 50);
  }
  for (size_t off = 162; off <= 165; ++off) {
    EXPECT_GE(ByteAt(p, off), 3);
    EXPECT_LE(ByteAt(p, off), 18);
  }
  for (size_t off = 167; off <= 170; ++off) EXPECT_EQ(ByteAt(p, off), 0) << off;

  // Both games have an auction file, although the second was never entered.
  for (const char* name : {"AUCT1.DAT", "AUCT2.DAT"}) {
    const std::string a = dir.Read(name);
    ASSERT_EQ(a.size(), 14u) << name;
    EXPECT_EQ(Int16At(a, 0), 2);
    EXPECT_EQ(Int32At(a, 2), 0);
    EXPECT_EQ(Int16At(a, 6), 0);
    const int item = Int16At(a, 8), quantity = Int16At(a, 10);
    ASSERT_GE(item, 1);
    ASSERT_LE(item, 12);
    // The item decides the range of the quantity: 1 to 4 come in tens from 10 to 200, 5 to 9 in 1
    // to 10, and 10 to 12 in 1 to 15.
    if (item <= 4) {
      EXPECT_EQ(quantity % 10, 0);
      EXPECT_GE(quantity, 10);
      EXPECT_LE(quantity, 200);
    } else {
      EXPECT_GE(quantity, 1);
      EXPECT_LE(quantity, item <= 9 ? 10 : 15);
    }
    EXPECT_EQ(Int16At(a, 12), 0);
  }
  EXPECT_FALSE(dir.Exists("GAME1.USE"));
  EXPECT_FALSE(dir.Exists("GAME2.USE"));
}

// A second caller meets the names already taken, then aborts: nothing is recorded.
TEST_F(LobbyFlow, TakenNamesAreRefusedAndAnAbortRecordsNothing) {
  std::string game = GameBytes("Andromeda", 1, 1);
  // The registry slot and the planet's place in GAME1.DAT have to match: slot 0 goes with the
  // first record.
  ListPlayer(game, 0, "First", "Terra", "Bossman");
  dir.Write("GAMES.DAT", game);
  dir.Write("GAME1.DAT", PlanetBytes("First", "Terra", "Bossman", 10000));
  Start();
  ToLobby("Second");
  EXPECT_EQ(Screen().Text(ContentCol(34), ContentRow(5), 2), "No");
  Send("e\r");
  ASSERT_TRUE(Shows("Welcome to Vantorum"));
  Send("terra\r");  // taken (after the first letter is raised)
  ASSERT_TRUE(ShowsAt(ContentCol(11), ContentRow(6), "That name is already in use."));
  EXPECT_FALSE(Screen().Contains("Now you need to choose"));
  Send("TERRA\r");  // differs beyond the first letter: accepted
  ASSERT_TRUE(Shows("Now you need to choose a name that"));
  Send("Bossman\r");
  // The alias is checked against the aliases already listed, and a refusal asks for it again
  // without going back to the planet name.
  ASSERT_TRUE(ShowsAt(ContentCol(11), ContentRow(12), "That name is already in use."));
  Send("Underdog\r");
  ASSERT_TRUE(Shows("A Aborts - Any Other Key Enters Game"));
  Send("a");
  ASSERT_TRUE(Shows("Enter A Game"));
  ASSERT_TRUE(ShowsAt(ContentCol(8), ContentRow(5), "Andromeda"));
  Quit();
  // The registry is the same byte for byte and the planet file still holds one record, so names
  // accepted before the abort leave no trace.
  EXPECT_EQ(dir.Read("GAMES.DAT"), game);
  EXPECT_EQ(dir.Read("GAME1.DAT").size(), kPlanetSize);
  EXPECT_FALSE(dir.Exists("GAME1.USE"));
}

// The registry is filled with fifteen games by hand. S is then refused before the choice of game
// type appears, and the unchanged file size shows that no sixteenth record was added.
TEST_F(LobbyFlow, FifteenGamesAreTheLimit) {
  std::string games;
  for (int i = 1; i <= 15; ++i) games += GameBytes("Game " + std::to_string(i), 1, 0);
  dir.Write("GAMES.DAT", games);
  Start();
  ToLobby();
  ASSERT_TRUE(ShowsAt(ContentCol(8), ContentRow(19), "Game 15"));
  Send("s");
  ASSERT_TRUE(ShowsAt(2, 15, "Only 15 Games can be active"));
  EXPECT_FALSE(Screen().Contains("Create which type"));
  Quit();
  EXPECT_EQ(dir.Read("GAMES.DAT").size(), 15 * kGameSize);
}

}  // namespace
}  // namespace lobby_e2e
