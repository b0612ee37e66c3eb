#include "lobby/join_game.h"

#include <array>
#include <cctype>
#include <string>

#include "data/game_lock.h"
#include "door/activity_log.h"
#include "data/games.h"
#include "data/planets.h"
#include "data/records.h"
#include "data/season.h"
#include "door/constants.h"
#include "door/exit.h"
#include "door/input.h"
#include "door/output.h"
#include "door/random.h"
#include "door/session.h"
#include "door/strings.h"
#include "lobby/game_entry.h"
#include "lobby/game_list.h"
#include "menus/attack_news.h"
#include "menus/ended_game.h"
#include "menus/main_menu.h"
#include "menus/game_header.h"
#include "menus/quick_status.h"
#include "menus/screen.h"

namespace {

// The game whose lock this run holds (0: none), and whether CurrentPlanet is
// the caller's planet, listed in CurrentGameRecord and stored in its slot.
int lockedGame = 0;
bool planetInPlay = false;

// The end of a run inside a game, in two handlers: the newer one stores the
// planet, the older one removes the lock, so that a store that fails (and ends
// the program through the I/O error stop, which runs the handlers left) still
// frees the game.
void StorePlanetAtEndOfRun() {
  if (lockedGame == 0 || !planetInPlay || InIoErrorStop()) return;
  planetInPlay = false;
  SavePlanet(CurrentPlanet);
}

// Leaving the game, normally or at the end of the run: the targets of the
// caller's failed attempts are told, then the game is freed.
void UnlockGame() {
  if (lockedGame != 0 && !InIoErrorStop()) ReportFailedAttempts();
  planetInPlay = false;
  if (lockedGame != 0) ReleaseGameLock(lockedGame);
  lockedGame = 0;
}

// Takes the lock of game k for this run; false when another node plays it.
bool LockGame(int k) {
  if (!TryTakeGameLock(k)) return false;
  lockedGame = k;
  // Registered with every game entered: handlers cannot be withdrawn, and one
  // that finds no game played does nothing.
  RegisterExitHandler(UnlockGame);
  RegisterExitHandler(StorePlanetAtEndOfRun);
  return true;
}

// The first list position (0-based) that holds the caller's user name, or -1.
int CallerSlot(const GameRecord& game) {
  for (int i = 0; i < kMaxPlanets; ++i)
    if (game.userNames[i] == Session.userName.view()) return i;
  return -1;
}

template <size_t N>
bool NameTaken(const std::array<PString<N>, kMaxPlanets>& list, int count, std::string_view name) {
  for (int i = 0; i < count; ++i)
    if (list[i] == name) return true;
  return false;
}

// One name prompt: the dotted field at (13, row), repeated until the trimmed
// name has 5 characters and is not in the list; a taken name is reported at
// (11, row - 1).
template <size_t N>
std::string AskUniqueName(int row, const std::array<PString<N>, kMaxPlanets>& list, int count) {
  for (;;) {
    std::string name;
    do {
      WriteAt(13, row, Colored(color::kDarkRed, "[") + Colored(color::kBrightRed, std::string(20, '.')) +
                           Colored(color::kDarkRed, "]") + std::string(color::kBrightRed));
      DoorGotoXY(14, static_cast<uint8_t>(row));
      DoorReadLine(name, 20, '.');
      TrimSpaces(name);
    } while (static_cast<int>(name.size()) < kPlanetNameMinimum);
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (!NameTaken(list, count, name)) return name;
    WriteAt(11, row - 1, Colored(color::kBrightYellow, "That name is already in use."));
  }
}

struct PageLine {
  int row;
  std::string_view text;
};

constexpr std::array<PageLine, 14> kBackgroundPage1 = {{
    {4, "  The Terran Alliance recently discovered a"},
    {5, "small cluster of resource rich inhabitable"},
    {6, "planets.  Colonies were immediately set up on"},
    {7, "them.  The Terrans, wishing to have to best"},
    {8, "leader for these planets, is allowing each"},
    {9, "planet its own leader.  Eventually, the best"},
    {10, "combination of military and economic leader"},
    {11, "will emerge.  You have been chosen to be one"},
    {12, "of these leaders."},
    {13, "  You must, however, abide by certain rules."},
    {14, "Every planet will have full knowledge of your"},
    {15, "inventory of resources, arms, & troops. In"},
    {16, "addition, you must not make any military"},
    {17, "threats until the peace treaty ends."},
}};

constexpr std::array<PageLine, 13> kBackgroundPage2 = {{
    {4, "  In Vantorum, you control a newly"},
    {5, "colonized planet.  There are 3 basic resources"},
    {6, "that compose all other equipment.  Oil, Ore,"},
    {7, "and Exotics are these three resources.  You can"},
    {8, "also build facilities to produce more of these"},
    {9, "basic resources.  Each planet has a \"Major\""},
    {10, "resource, which it produces better than any of"},
    {11, "the others.  It makes good economic sense to"},
    {12, "produce mainly your major resource, and then"},
    {13, "trade your excess with other planets."},
    {15, "  Watch your food production.  As a general"},
    {16, "rule, 5000 people will use 20 units of food"},
    {17, "per turn."},
}};

template <size_t N>
void ShowBackgroundPage(const std::array<PageLine, N>& lines) {
  ClearContentPanel();
  WriteAt(15, 2, Colored(color::kBrightYellow, "Quick Game Background"));
  DoorWrite(color::kBrightWhite, false);
  for (const PageLine& line : lines) WriteAt(2, line.row, line.text);
  WriteAt(17, 19, Colored(color::kBrightYellow, "Any Key Continues"));
  DoorFlushInput();
  DoorWaitKeyAvailable();
}

struct StatisticLine {
  int x, y;
  std::string_view label;
  int32_t value;
};

void ShowStartingStatistics() {
  ClearContentPanel();
  WriteAt(16, 2, Colored(color::kBrightYellow, "Starting Statistics"));
  const GameRecord& g = CurrentGameRecord;
  const std::array<StatisticLine, 4> lines = {{
      {15, 6, "Starting Money", g.startingCredits},
      {10, 7, "Turns of Protection", g.protectionTurns},
      {20, 8, "Last Turn", g.lastTurnOfGame},
      {14, 9, "Minimum Players", g.minPlayers},
  }};
  for (const StatisticLine& line : lines)
    WriteAt(line.x, line.y,
            Colored(color::kBrightCyan, line.label) + Colored(color::kBrightRed, ": ") +
                Colored(color::kBrightWhite, IntToStr(line.value, 0)));
  constexpr std::array<std::string_view, 3> kMajorNames = {"Oil.", "Ore.", "Exotics."};
  WriteAt(10, 12, "Your planets major is " + std::string(kMajorNames[CurrentPlanet.majorResource % 3]));
  WriteAt(17, 19, Colored(color::kBrightYellow, "Any Key Continues"));
  DoorFlushInput();
  DoorWaitKeyAvailable();
  DoorFlushInput();
}

void ShowTurnOneNotice() {
  const GameRecord& g = CurrentGameRecord;
  WriteAt(20, 3, Colored(color::kBrightYellow, "NOTICE!"));
  const std::array<std::string, 9> lines = {
      "It is currently Turn 1 of this game.",
      "There are currently " + IntToStr(g.playerCount, 0) + " players signed up to",
      "be a part of this game.  The turns will not",
      "advance until at least " + IntToStr(g.minPlayers, 0) + " players have signed",
      "up. However, this time gives you a great",
      "opportunity to start interacting with",
      "the other players in the game.  After",
      "all, interaction is what makes this game",
      "so great!",
  };
  DoorWrite(color::kBrightWhite, false);
  for (size_t i = 0; i < lines.size(); ++i) WriteAt(5, 5 + static_cast<int>(i), lines[i]);
}

void ShowTitlePanel() {
  WriteAt(15, 7, Colored(color::kDarkGrey, "Vantorum"));
  WriteAt(19, 8, Colored(color::kLightGrey, "version " + std::string(kVersion)));
}

// The damage when GAME<n>.DAT holds fewer whole records than the game lists
// planets (cut short, emptied or deleted); empty when the two agree. Founding
// into such a file would store the new planet at a slot other than the one it
// is listed at, so that another player would play it from then on.
std::string PlayerFileDamage(const GameRecord& game) {
  const int listed = PlanetsListed(game);
  const int stored = PlanetRecordCount();
  if (stored >= listed) return {};
  return PlayerFileName(CurrentGame) + " holds " + IntToStr(stored, 0) + " of " + IntToStr(listed, 0) + " planets.";
}

// Founds the caller's planet in game k and lists it in the registry. The
// planet's record is written first, into the slot the game will list it at,
// and the registry only then: a scoreboard on another node never finds a
// listed planet without its record, and a run that ends between the two
// writes leaves an unlisted record that the next founding overwrites. The
// registry record is read again under the lock and only the joining entries
// and playerCount change, so a turn advanced meanwhile stays advanced.
bool FoundAndList(int k, const std::string& planetName, const std::string& alias) {
  GameRecord latest;
  ReadGame(k, latest);
  const int slot = PlanetsListed(latest);
  if (slot >= kMaxPlanets || !PlayerFileDamage(latest).empty()) return false;
  CurrentGameRecord = latest;
  FoundPlanet(planetName, alias);
  if (PlanetRecordCount() > slot)
    WritePlanetRecord(slot, CurrentPlanet);
  else
    AppendPlanet(CurrentPlanet);
  latest.playerCount = static_cast<int16_t>(slot + 1);
  latest.userNames[slot] = Session.userName.view();
  latest.planetNames[slot] = planetName;
  latest.aliases[slot] = alias;
  RewriteGame(k, latest);
  CurrentGameRecord = latest;
  planetInPlay = true;
  return true;
}

// Refuses entry to a damaged game: the damage on row 2, what to do on row 3
// (the game list follows below them).
void ShowGameDamaged(const std::string& damage, int row) {
  SelectContentPanel();
  for (int r : {2, 3}) {
    WriteAt(1, r, "");
    DoorClearEol();
  }
  WriteAt(4, 2, Colored(color::kBrightYellow, "Game damaged: " + damage));
  WriteAt(4, 3, Colored(color::kBrightWhite, "Please tell the sysop; try again later."));
  WriteAt(3, row, " ");
  WriteAt(6, row, " ");
}

// The turn processor waits for the game or works on it: the caller comes back
// when its turn is done.
void ShowTurnBeingProcessed(int row) {
  SelectContentPanel();
  for (int r : {2, 3}) {
    WriteAt(1, r, "");
    DoorClearEol();
  }
  WriteAt(4, 2, Colored(color::kBrightYellow, "The turn is being processed."));
  WriteAt(4, 3, Colored(color::kBrightWhite, "Please come back in a few minutes."));
  WriteAt(3, row, " ");
  WriteAt(6, row, " ");
  ShowGameList();
}

// An ended game founds no planet; its standings stay open to the scoreboard.
void ShowGameEndedToNewcomer(int row) {
  SelectContentPanel();
  WriteAt(1, 2, "");
  DoorClearEol();
  WriteAt(9, 2, Colored(color::kBrightYellow, std::string(kGameEndedText) + " No new planets."));
  WriteAt(3, row, " ");
  WriteAt(6, row, " ");
}

void ShowGameFull() {
  SelectContentPanel();
  WriteAt(10, 2, Colored(color::kBrightYellow, "That game is currently Full."));
  ShowGameList();
}

}  // namespace

void AskNames(std::string& planetName, std::string& alias, bool& aborted) {
  aborted = false;
  const GameRecord& g = CurrentGameRecord;
  const int listed = PlanetsListed(g);
  ClearContentPanel();
  WriteAt(8, 2, Colored(color::kBrightWhite, "Welcome to Vantorum"));
  WriteAt(5, 4, Colored(color::kBrightCyan, "First of all, you should choose a name"));
  WriteAt(5, 5, "for your Planet. (Minimum 5 characters)");
  planetName = AskUniqueName(7, g.planetNames, listed);
  WriteAt(7, 9, Colored(color::kBrightCyan, "Now you need to choose a name that"));
  WriteAt(8, 10, "you will be known by in the game.");
  WriteAt(14, 11, "(Minimum 5 characters)");
  alias = AskUniqueName(13, g.aliases, listed);
  WriteAt(5, 15, Colored(color::kBrightYellow, "A Aborts - Any Other Key Enters Game"));
  const char key = DoorReadKey();
  if (key == 'A' || key == 'a') {
    aborted = true;
    return;
  }
  ShowBackgroundPage(kBackgroundPage1);
  ShowBackgroundPage(kBackgroundPage2);
}

void FoundPlanet(std::string_view planetName, std::string_view alias) {
  PlanetRecord p;
  const int32_t r = Random(14) + 1;
  p.locationX = static_cast<int16_t>(Random(50) + 1);
  p.locationY = static_cast<int16_t>(Random(50) + 1);
  p.majorResource = r <= 4 ? 0 : (r <= 9 ? 1 : 2);
  auto threeDice = [] { return static_cast<uint8_t>(Random(6) + 1 + Random(6) + 1 + Random(6) + 1); };
  p.generalTech = threeDice();
  p.militaryTech = threeDice();
  p.medicalTech = threeDice();
  p.manufacturingTech = threeDice();
  p.leaderAlias = alias;
  p.userName = Session.userName.view();
  p.planetName = planetName;
  p.credits = CurrentGameRecord.startingCredits;
  p.population = 5000;
  p.oil = p.ore = p.exotics = 100;
  if (p.majorResource == 0) p.oil = 200;
  if (p.majorResource == 1) p.ore = 200;
  if (p.majorResource == 2) p.exotics = 200;
  p.food = 200;
  p.techPoints = 50;
  p.electronics = 0;
  p.oilRigs = p.exoticMines = p.oreMines = p.foodPlants = 1;
  p.scienceLabs = 0;
  p.abms = 5;
  p.ipbms = p.atts = p.satellites = 0;
  p.troops = 0;
  p.armyLevel = 0;
  p.contentment = 50;
  p.taxRate = 5;
  p.draftRate = 0;
  p.popInRoute = p.loan = p.diseasedPop = 0;
  p.lastTurn = 0;
  p.newTransactionsFlag = p.reserved168 = p.newMessagesFlag = p.newNewsFlag = 0;
  CurrentPlanet = p;
}

void EnterPlay() {
  const GameRecord& g = CurrentGameRecord;
  // An ended game is only looked at: the planet keeps the turn of its last play.
  if (!GameEnded(g)) {
    CurrentPlanet.lastTurn = g.turn;
    SavePlanet(CurrentPlanet);
  }
  BlankStatusPanel();
  ClearContentPanel();
  ShowGameHeader();
  QuickStatus();
  SelectContentPanel();
  if (GameEnded(g)) {
    EndedGameMenu();
    return;
  }
  if (g.turn == 1)
    ShowTurnOneNotice();
  else
    ShowTitlePanel();
  MainMenu();
}

void JoinGame() {
  contentPanelDirty = false;
  SelectContentPanel();
  const std::vector<int> listed = ListedGames();
  if (listed.empty()) {
    WriteAt(9, 2, Colored(color::kBrightYellow, "Sorry - No Games Are Currently Active."));
    ShowGameList();
    return;
  }
  WriteAt(1, 2, "");
  DoorClearEol();
  WriteAt(13, 2, Colored(color::kBrightWhite, "Select Which Game To Play"));
  const int row = ChooseListedGame(static_cast<int>(listed.size()));
  const int k = listed[row - 5];
  if (TurnBeingProcessed(k)) {
    ShowTurnBeingProcessed(row);
    return;
  }
  if (!LockGame(k)) {
    WriteAt(9, 2, "Sorry-Game in use on another Node");
    WriteAt(3, row, " ");
    WriteAt(6, row, " ");
    ShowGameList();
    return;
  }
  if (TurnBeingProcessed(k)) {
    // The turn processor came for the game between the look and the lock:
    // it gets the game as soon as we let go.
    UnlockGame();
    ShowTurnBeingProcessed(row);
    return;
  }
  ReadGame(k, CurrentGameRecord);
  CurrentGame = static_cast<int16_t>(k);
  NoteGameEntered(k, CurrentGameRecord.gameName.str());
  const int slot = CallerSlot(CurrentGameRecord);
  const std::string damage = PlayerFileDamage(CurrentGameRecord);
  if (GamePlaceFree(CurrentGameRecord)) {
    // Retired by the sysop after the list was drawn: the list shown next
    // leaves it out.
    contentPanelDirty = true;
  } else if (!damage.empty() && (slot < 0 || slot >= PlanetRecordCount())) {
    ShowGameDamaged(damage, row);
  } else if (slot >= 0) {
    contentPanelDirty = true;
    ReadPlanetRecord(slot, CurrentPlanet);
    planetInPlay = true;
    EnterPlay();
  } else if (GameEnded(CurrentGameRecord)) {
    ShowGameEndedToNewcomer(row);
  } else if (PlanetsListed(CurrentGameRecord) < kMaxPlanets) {
    contentPanelDirty = true;
    std::string planetName, alias;
    bool aborted = false;
    AskNames(planetName, alias, aborted);
    if (!aborted) {
      if (FoundAndList(k, planetName, alias)) {
        ShowStartingStatistics();
        EnterPlay();
      } else {
        ShowGameFull();
      }
    }
  } else {
    ShowGameFull();
  }
  UnlockGame();
  ShowGameList();
}
