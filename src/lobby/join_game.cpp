#include "lobby/join_game.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "data/game_lock.h"
#include "data/games.h"
#include "data/planets.h"
#include "data/records.h"
#include "data/season.h"
#include "data/turn_notice.h"
#include "door/door_session.h"
#include "door/input.h"
#include "lobby/caller_account.h"
#include "lobby/game_entry.h"
#include "lobby/game_list.h"
#include "menus/ended_game.h"
#include "menus/food_figures.h"
#include "menus/game_header.h"
#include "menus/main_menu.h"
#include "menus/quick_status.h"
#include "menus/screen.h"
#include "menus/screen_views.h"
#include "platform/clock.h"
#include "rules/attack_news.h"
#include "rules/join_game.h"
#include "runtime/activity_log.h"
#include "runtime/constants.h"
#include "runtime/exit.h"
#include "runtime/invariant.h"
#include "runtime/output.h"
#include "runtime/strings.h"

namespace {

// A visit to a game: the context the lobby passed to JoinGame, the game taken
// for it (0: none, or freed again) and whether ctx.planet is the caller's
// planet, listed in ctx.record and stored in its slot. Shared by JoinGame and
// the end-of-run handlers registered for it, which hold it past the visit:
// once it is over they find no game held and do nothing.
//
// The visit also keeps the turn processor's notice as it last looked at it
// (the file's stamp and deadlines) and the line on row 24 that shows it
// (empty: none), drawn at noticeDrawnMs.
struct Visit {
  GameContext& ctx;
  int game = 0;
  bool planetInPlay = false;
  TurnNoticeReader turnNotice;
  std::string noticeShown;
  int64_t noticeDrawnMs = 0;
};
using VisitRef = std::shared_ptr<Visit>;

// The end of a run inside a game, in two handlers: the newer one stores the
// planet, the older one removes the lock, so that a store that fails (and ends
// the program through the I/O error stop, which runs the handlers left) still
// frees the game.
void StorePlanetAtEndOfRun(Visit& visit) {
  if (visit.game == 0 || !visit.planetInPlay || InIoErrorStop()) return;
  visit.planetInPlay = false;
  SavePlanet(visit.ctx, visit.ctx.planet);
}

// Leaving the game, normally or at the end of the run: the targets of the
// caller's failed attempts are told, then the game is freed. A game the entry
// refused was freed by it already.
void UnlockGame(Visit& visit) {
  const bool held = visit.game != 0 && HoldsGameLock(visit.game);
  if (held && !InIoErrorStop()) ReportFailedAttempts(visit.ctx);
  visit.planetInPlay = false;
  if (held) ReleaseGameLock(visit.game);
  visit.game = 0;
}

// Game k is about to be taken: the handlers that free it at the end of the
// run are registered first, so they cover the entry's own reads too.
// Registered with every game entered: handlers cannot be withdrawn, and those
// of a visit that is over do nothing.
VisitRef BeginVisit(GameContext& ctx, int k) {
  auto visit = std::make_shared<Visit>(Visit{ctx, k, false, {}, {}, 0});
  RegisterExitHandler([visit] { UnlockGame(*visit); });
  RegisterExitHandler([visit] { StorePlanetAtEndOfRun(*visit); });
  return visit;
}

// The turn processor's notice while a caller plays (data/turn_notice): a
// line on row 24 says how long he has; at the deadline his visit ends as at
// the end of his time (everything stored, the game freed), but back in the
// lobby, so that the night's run advances the game.
struct VisitEnded {};  // thrown by the watch at the deadline, caught by JoinGame

constexpr int64_t kNoticeLookMs = 1000;  // an idle door wakes once a second for it
constexpr int64_t kNoticeRedrawMs = 10000;
constexpr uint8_t kNoticeColumn = 2;
constexpr uint8_t kNoticeRow = 24;
constexpr uint8_t kNoticeAttr = 0x0E;  // bright yellow on black

// "2 minutes", "50 seconds", "3 seconds": what is left, rounded up (to
// minutes above one, to tens of seconds above ten), so the line changes now
// and then, and every second only at the end.
std::string TimeLeftText(int64_t leftMs) {
  const int64_t seconds = (leftMs + 999) / 1000;
  if (seconds > 60) return std::to_string((seconds + 59) / 60) + " minutes";
  if (seconds > 10) return std::to_string((seconds + 9) / 10 * 10) + " seconds";
  return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

void ShowNotice(Visit& visit, const std::string& text) {
  const int64_t now = platform::CurrentClock().MonotonicMs();
  // Drawn again now and then too: a screen clear may have taken it away.
  if (text == visit.noticeShown && now - visit.noticeDrawnMs < kNoticeRedrawMs) return;
  DoorWriteAside(kNoticeColumn, kNoticeRow, text, kNoticeAttr);
  DoorFlushOutput();
  visit.noticeShown = text;
  visit.noticeDrawnMs = now;
}

void EraseNotice(Visit& visit) {
  if (visit.noticeShown.empty()) return;
  DoorWriteAside(kNoticeColumn, kNoticeRow, "", kNoticeAttr);
  visit.noticeShown.clear();
}

int64_t WatchTurnNotice(Visit& visit) {
  if (visit.game == 0) return kNoticeLookMs;
  const int64_t deadline = visit.turnNotice.DeadlineOf(visit.ctx, visit.game);
  if (deadline < 0) {
    EraseNotice(visit);
    return kNoticeLookMs;
  }
  const int64_t left = deadline - platform::CurrentClock().WallMs();
  if (left <= 0) throw VisitEnded{};
  ShowNotice(visit, "The turn is about to be processed: you have " + TimeLeftText(left) + " left in this game.");
  return std::min(kNoticeLookMs, left);
}

// Plays the game (the returning caller's planet, or a newcomer's founding)
// with the notice watched; false when the deadline ended the visit. The
// planet is stored then, as at any end inside the game.
bool PlayWatched(Visit& visit, const std::function<void()>& play) {
  SetKeyWaitWatch(*visit.ctx.door, [&visit] { return WatchTurnNotice(visit); });
  bool left = true;
  try {
    play();
  } catch (const VisitEnded&) {
    left = false;
  }
  SetKeyWaitWatch(*visit.ctx.door, nullptr);
  EraseNotice(visit);
  if (!left) {
    StorePlanetAtEndOfRun(visit);
    BlankMenuPanel(visit.ctx);
    BlankStatusPanel(visit.ctx);
  }
  return left;
}

// One name prompt: the dotted field at (13, row), repeated until the trimmed
// name has 5 characters and is not taken; a taken name is reported at
// (11, row - 1).
std::string AskUniqueName(const GameContext& ctx, int row, const GameRecord& game,
                          NameCheck (*check)(const GameRecord&, std::string_view)) {
  for (;;) {
    NameCheck named;
    do {
      WriteAt(13, row, Colored(color::kDarkRed, "[") + Colored(color::kBrightRed, std::string(20, '.')) +
                           Colored(color::kDarkRed, "]") + std::string(color::kBrightRed));
      DoorGotoXY(14, static_cast<uint8_t>(row));
      std::string typed;
      DoorReadLine(*ctx.door, typed, 20, '.');
      named = check(game, typed);
    } while (named.outcome == NameOutcome::kTooShort);
    if (named.outcome == NameOutcome::kAllowed) return named.name;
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
void ShowBackgroundPage(const GameContext& ctx, const std::array<PageLine, N>& lines) {
  ClearContentPanel(ctx);
  WriteAt(15, 2, Colored(color::kBrightYellow, "Quick Game Background"));
  DoorWrite(color::kBrightWhite, false);
  for (const PageLine& line : lines) WriteAt(2, line.row, line.text);
  WriteAt(17, 19, Colored(color::kBrightYellow, "Any Key Continues"));
  DoorFlushInput(*ctx.door);
  DoorWaitKeyAvailable(*ctx.door);
}

struct StatisticLine {
  int x, y;
  std::string_view label;
  int32_t value;
};

void ShowStartingStatistics(const GameContext& ctx) {
  ClearContentPanel(ctx);
  WriteAt(16, 2, Colored(color::kBrightYellow, "Starting Statistics"));
  const GameRecord& g = ctx.record;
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
  WriteAt(10, 12, "Your planets major is " + std::string(kMajorNames[ctx.planet.majorResource % 3]));
  WriteAt(17, 19, Colored(color::kBrightYellow, "Any Key Continues"));
  DoorFlushInput(*ctx.door);
  DoorWaitKeyAvailable(*ctx.door);
  DoorFlushInput(*ctx.door);
}

void ShowTurnOneNotice(const GameRecord& g) {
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

// Takes the bracket cursor away from the game chosen at `row`.
void EraseChoice(int row) {
  WriteAt(3, row, " ");
  WriteAt(6, row, " ");
}

// A refusal on rows 2 and 3 of the content panel (the game list follows
// below them): what happened and what to do.
void ShowTwoLineRefusal(const std::string& what, std::string_view todo, int row) {
  SelectContentPanel();
  for (int r : {2, 3}) {
    WriteAt(1, r, "");
    DoorClearEol();
  }
  WriteAt(4, 2, Colored(color::kBrightYellow, what));
  WriteAt(4, 3, Colored(color::kBrightWhite, todo));
  EraseChoice(row);
}

// An ended game founds no planet; its standings stay open to the scoreboard.
void ShowGameEndedToNewcomer(int row) {
  SelectContentPanel();
  WriteAt(1, 2, "");
  DoorClearEol();
  WriteAt(9, 2, Colored(color::kBrightYellow, std::string(kGameEndedText) + " No new planets."));
  EraseChoice(row);
}

constexpr std::string_view kTurnProcessedText = "The turn is being processed.";

// The turn processor holds the game for a moment (its short lock of a game
// no caller plays takes milliseconds): the caller waits on the line, without
// a key, and enters as soon as the game is free; only a longer wait sends
// him back to the lobby.
constexpr int64_t kShortLockWaitMs = 5000;
constexpr int64_t kShortLockPollMs = 100;

EntryResult WaitForTheTurn(GameContext& ctx, int game, int row) {
  ShowTwoLineRefusal(std::string(kTurnProcessedText), "Please wait a moment...", row);
  DoorFlushOutput();
  platform::Clock& clock = platform::CurrentClock();
  const int64_t until = clock.MonotonicMs() + kShortLockWaitMs;
  EntryResult entry{EntryOutcome::kTurnBeingProcessed, false, -1, {}};
  while (entry.outcome == EntryOutcome::kTurnBeingProcessed && clock.MonotonicMs() < until) {
    clock.SleepMs(kShortLockPollMs);
    entry = EnterGame(ctx, game, ctx.door->caller.userName.view());
  }
  DoorFlushInput(*ctx.door);  // keys typed while he waited belong to no screen
  return entry;
}

void ShowGameFull(const GameContext& ctx) {
  SelectContentPanel();
  WriteAt(10, 2, Colored(color::kBrightYellow, "That game is currently Full."));
  ShowGameList(ctx);
}

// The refusals of the entry, each with its screen; a game the caller's list
// showed and that is gone (retired) needs none: the list shown next leaves
// it out.
void ShowEntryRefused(const GameContext& ctx, const EntryResult& entry, int row) {
  switch (entry.outcome) {
    case EntryOutcome::kTurnBeingProcessed:
      ShowTwoLineRefusal(std::string(kTurnProcessedText), "Please come back in a few minutes.", row);
      break;
    case EntryOutcome::kInUse:
      WriteAt(9, 2, "Sorry-Game in use on another Node");
      EraseChoice(row);
      break;
    case EntryOutcome::kPlaceFreed:
      ctx.door->screen.contentPanelDirty = true;
      return;
    case EntryOutcome::kDamaged:
      ShowTwoLineRefusal("Game damaged: " + entry.damage, "Please tell the sysop; try again later.", row);
      return;
    case EntryOutcome::kEnded:
      ShowGameEndedToNewcomer(row);
      return;
    case EntryOutcome::kFull:
      ShowGameFull(ctx);
      return;
    case EntryOutcome::kReturning:
    case EntryOutcome::kNewcomer:
      InvariantBroken("an admitted entry shown as refused");
  }
  ShowGameList(ctx);
}

// The new player's screens: planet name, alias, the last chance to abort, and
// the two background pages. The names are checked against `game`'s lists.
void AskNames(const GameContext& ctx, const GameRecord& game, std::string& planetName, std::string& alias,
              bool& aborted) {
  aborted = false;
  ClearContentPanel(ctx);
  WriteAt(8, 2, Colored(color::kBrightWhite, "Welcome to Vantorum"));
  WriteAt(5, 4, Colored(color::kBrightCyan, "First of all, you should choose a name"));
  WriteAt(5, 5, "for your Planet. (Minimum 5 characters)");
  planetName = AskUniqueName(ctx, 7, game, CheckPlanetName);
  WriteAt(7, 9, Colored(color::kBrightCyan, "Now you need to choose a name that"));
  WriteAt(8, 10, "you will be known by in the game.");
  WriteAt(14, 11, "(Minimum 5 characters)");
  alias = AskUniqueName(ctx, 13, game, CheckAlias);
  WriteAt(5, 15, Colored(color::kBrightYellow, "A Aborts - Any Other Key Enters Game"));
  if (DoorReadUpperKey(*ctx.door) == 'A') {
    aborted = true;
    return;
  }
  ShowBackgroundPage(ctx, kBackgroundPage1);
  ShowBackgroundPage(ctx, kBackgroundPage2);
}

// Stamps and stores ctx.planet, sets up the game screen for it and runs the
// main menu (the ended-game menu in an ended game).
void EnterPlay(GameContext& ctx) {
  BeginPlay(ctx);
  BlankStatusPanel(ctx);
  ClearContentPanel(ctx);
  ShowGameHeader(ctx);
  QuickStatus(ctx);
  SelectContentPanel();
  if (GameEnded(ctx.record)) {
    EndedGameMenu(ctx);
    return;
  }
  // The notice of turn 1 or the title, and the warning when the food runs out
  // within two turns.
  const auto drawEntry = [record = ctx.record, planet = ctx.planet] {
    SelectContentPanel();
    if (record.turn == 1)
      ShowTurnOneNotice(record);
    else
      ShowTitlePanel();
    ShowFoodWarning(planet);
  };
  drawEntry();
  SetPanelView(ctx, Panel::kContent, [&ctx, drawEntry] {
    ClearContentPanel(ctx);
    drawEntry();
  });
  MainMenu(ctx);
}

// A new player's planet: the names, the background, then the founding; a
// refusal of the founding (the game filled up or was damaged meanwhile)
// shows the game as full.
void JoinAsNewcomer(Visit& visit) {
  GameContext& ctx = visit.ctx;
  ctx.door->screen.contentPanelDirty = true;
  std::string planetName, alias;
  bool aborted = false;
  AskNames(ctx, ctx.record, planetName, alias, aborted);
  if (aborted) return;
  if (FoundPlanet(ctx, ctx.door->caller.userName.view(), planetName, alias).outcome != FoundingOutcome::kFounded) {
    ShowGameFull(ctx);
    return;
  }
  visit.planetInPlay = true;
  BindCallerAccount(ctx);
  ShowStartingStatistics(ctx);
  EnterPlay(ctx);
}

}  // namespace

void JoinGame(GameContext& ctx) {
  ctx.door->screen.contentPanelDirty = false;
  SelectContentPanel();
  const std::vector<int> listed = ListedGames(ctx);
  if (listed.empty()) {
    WriteAt(9, 2, Colored(color::kBrightYellow, "Sorry - No Games Are Currently Active."));
    ShowGameList(ctx);
    return;
  }
  WriteAt(1, 2, "");
  DoorClearEol();
  WriteAt(13, 2, Colored(color::kBrightWhite, "Select Which Game To Play"));
  const int row = ChooseListedGame(ctx, static_cast<int>(listed.size()));
  const int k = ListedGameAt(listed, row);
  const VisitRef visit = BeginVisit(ctx, k);
  EntryResult entry = EnterGame(ctx, k, ctx.door->caller.userName.view());
  if (entry.outcome == EntryOutcome::kTurnBeingProcessed) entry = WaitForTheTurn(ctx, k, row);
  if (entry.recordRead) NoteGameEntered(k, ctx.record.gameName.str());
  bool left = true;
  if (!Admitted(entry)) {
    visit->game = 0;
    ShowEntryRefused(ctx, entry, row);
    if (!entry.recordRead) return;
  } else if (entry.outcome == EntryOutcome::kReturning) {
    ctx.door->screen.contentPanelDirty = true;
    visit->planetInPlay = true;
    BindCallerAccount(ctx);
    left = PlayWatched(*visit, [&ctx] { EnterPlay(ctx); });
  } else {
    left = PlayWatched(*visit, [&visit] { JoinAsNewcomer(*visit); });
  }
  UnlockGame(*visit);
  if (!left) {
    // The deadline ended the visit: the game shows why in the list.
    ctx.door->screen.contentPanelDirty = true;
    ShowGameList(ctx);
    ShowTwoLineRefusal(std::string(kTurnProcessedText), "Please come back in a few minutes.", row);
    return;
  }
  ShowGameList(ctx);
}
