// Symbolic links planted in the game directory and the bulletin directory by
// whoever may write them: for every file a program creates, replaces, empties
// or locks there, the file the link names is never changed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "data/records.h"
#include "lobby_support.h"
#include "support/ordinary_user.h"
#include "vanturn_fixture.h"

namespace {

using namespace lobby_e2e;

constexpr const char* kPrecious = "the sysop's own file, never to be changed\n";

// A file outside the directories, and what it was.
class Victim {
 public:
  Victim() : path_(outside_.File("victim")) {
    outside_.Write("victim", kPrecious);
    SetMode(path_, 0666);
    modified_ = ModifiedNs(path_);
  }
  const std::string& path() const { return path_; }
  ::testing::AssertionResult Untouched() const {
    std::ifstream in(path_, std::ios::binary);
    const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (now != kPrecious) return ::testing::AssertionFailure() << "the victim now holds \"" << now << "\"";
    if (ModifiedNs(path_) != modified_) return ::testing::AssertionFailure() << "the victim was written";
    return ::testing::AssertionSuccess();
  }

 private:
  TempDir outside_;
  std::string path_;
  long long modified_ = 0;
};

void Plant(const std::string& link, const std::string& target) {
  std::filesystem::remove(link);
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0) << link;
}

const std::vector<std::string> kQuick = {"VANTURN_PAUSE_MS=0", "VANTO_SEED=1234", "VANTURN_LOCK_WAIT=1"};

// A game that advances, with a deleted message to compact and bulletins to
// write in their own directory.
void WriteAdvancingGame(const TempDir& dir, bool ending = false) {
  GameFixture g("First", ending ? 40 : 7, 2, 2);
  WriteGames(dir, {g});
  dir.Write(MessageFileName(1), Bytes(std::vector<MessageRecord>{Message("DEL", "a"), Message("Firplanet1", "b")}));
  std::filesystem::create_directory(dir.File("bulletins"));
}

// What each link does to the run: a lock file or another file the run keeps
// (its progress) stops it, naming the file; a temporary name is made afresh;
// a data file or a bulletin replaced has its link replaced; a file only read
// through the link is taken as missing.
TEST(PlantedLinks, Vanturn) {
  struct Case {
    const char* name;    // in the game directory or bulletins/; %d: vanturn's process number
    int exitCode;
    const char* shows;   // in its output
    bool ending = false;  // the game ends in this run (the hall of fame is written)
  };
  const char* kLink = "is a symbolic link, not a lock file: remove it.";
  const char* kDone = "Vanturn is now DONE!";
  const Case cases[] = {
      {"VANTURN.LCK", 3, kLink},
      {"GAME1.USE", 3, kLink},
      {"TURN1.USE", 0, kDone},  // the mark is skipped, as one that cannot be made
      {"VANTURN.RUN", 3, "Runtime error 3: Path not found (VANTURN.RUN)."},
      {"TEMP.FIL", 0, kDone},
      {"GAME1.NEW", 0, kDone},
      {"AUCT1.NEW", 0, kDone},
      {"TURN1.TMP", 0, kDone},
      {"AUCT1.DAT", 0, kDone},
      {"COMM1.DAT", 0, kDone},
      {"bulletins/SCORES1.TXT", 0, kDone},
      {"bulletins/SCORES.TXT.%d.tmp", 0, kDone},
      {"bulletins/SCORES1.ANS.%d.tmp", 0, kDone},
      {"bulletins/HALLFAME.LCK", 0, "The hall of fame in bulletins could not be written", true},
      {"bulletins/HALLFAME.JSON.%d.tmp", 0, kDone, true},
      {"bulletins/HALLFAME.TXT", 0, kDone, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Victim victim;
    WriteAdvancingGame(dir, c.ending);
    const std::string name = c.name;
    const size_t pid = name.find("%d");
    if (pid == std::string::npos) Plant(dir.File(name), victim.path());
    const std::string target = victim.path();
    std::vector<std::string> env = kQuick;
    env.push_back("VANTO_BULLETINS=bulletins");
    const VanturnRun run = RunVanturn(dir.path(), env, 60000, false, [&] {
      if (pid != std::string::npos)
        (void)symlink(target.c_str(), (name.substr(0, pid) + std::to_string(getpid()) + name.substr(pid + 2)).c_str());
    });
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_NE(PlainText(run.output).find(c.shows), std::string::npos) << run.output;
    EXPECT_TRUE(victim.Untouched()) << run.output;
    // A file the run replaces: the link itself was replaced.
    for (const char* replaced : {"AUCT1.DAT", "bulletins/SCORES1.TXT", "bulletins/HALLFAME.TXT"}) {
      if (name != replaced) continue;
      struct stat st {};
      EXPECT_TRUE(lstat(dir.File(name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) << run.output;
    }
  }
}

class PlantedLinksDoor : public LobbyRun {
 protected:
  // The caller enters the game, and writes a message when asked; the door may
  // stop on the way, naming the file.
  void Visit(bool sendMessage) {
    Start();
    ToLobby();
    Send("e\r");
    if (!vanto->WaitForText("Main Menu", 1500)) return;
    if (sendMessage) {
      Send("t");
      ASSERT_TRUE(Shows("Trade Menu"));
      Send("w");
      ASSERT_TRUE(Shows("Send Message To Which Planet:"));
      Send("2\r");
      ASSERT_TRUE(Shows("Wordwrap Is Turned On"));
      Send("Hello there\r\rs");
      if (!vanto->WaitForText("Read Messages", 1500)) return;
      Send("m");
      ASSERT_TRUE(Shows("Main Menu"));
    }
    Send("x");
    if (!vanto->WaitForText("Enter A Game", 1500)) return;
    Quit();
  }
};

TEST_F(PlantedLinksDoor, EnteringAGameAndSendingAMessage) {
  struct Case {
    const char* name;
    bool sendMessage;
    const char* shows;  // the named stop, or how the lobby takes a file it cannot read
  };
  const char* kLink = "is a symbolic link, not a lock file:";
  const Case cases[] = {
      {"GAME1.USE", false, kLink},
      {"GAME1.DAT", false, "Game damaged: GAME1.DAT holds 0 of 2 planets."},
      {"GAMES.DAT", false, "Sorry - No Games Are Currently Active."},
      {"GAME1.USE", true, kLink},
      {"COMM1.DAT", true, "Runtime error 3: Path not found (COMM1.DAT)."},
      // The caller's action journal: its temporary name made afresh, a link
      // in the journal's place replaced by the rename; the visit ends as usual.
      {"ACT1.TMP", true, "Vantorum 0.92"},
      {"ACT1.JNL", true, "Vantorum 0.92"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.sendMessage ? ", sending a message" : ", entering"));
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove(e.path());
    std::string game = GameBytes("Andromeda", 4, 2);
    ListPlayer(game, 0, "Tester", "Terra", "Bossman");
    ListPlayer(game, 1, "Other", "Vega", "Chief");
    dir.Write("GAMES.DAT", game);
    dir.Write("GAME1.DAT", PlanetBytes("Tester", "Terra", "Bossman", 10000) +
                               PlanetBytes("Other", "Vega", "Chief", 10000));
    Victim victim;
    Plant(dir.File(c.name), victim.path());
    Visit(c.sendMessage);
    EXPECT_TRUE(Screen().Contains(c.shows)) << Screen().Dump();
    EXPECT_TRUE(victim.Untouched()) << Screen().Dump();
    vanto.reset();
  }
}

}  // namespace
