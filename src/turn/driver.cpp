#include "turn/driver.h"

#include <algorithm>
#include <string>

#include "data/auction.h"
#include "data/game_lock.h"
#include "data/games.h"
#include "data/planets.h"
#include "data/run_lock.h"
#include "data/season.h"
#include "data/staged_game.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/lock_file.h"
#include "platform/standard_output.h"
#include "runtime/activity_log.h"
#include "runtime/constants.h"
#include "runtime/exit.h"
#include "runtime/output.h"
#include "runtime/shared_files.h"
#include "turn/attacks.h"
#include "turn/bulletins.h"
#include "turn/command_line.h"
#include "turn/console.h"
#include "turn/economy.h"
#include "turn/game_commit.h"
#include "turn/housekeeping.h"
#include "turn/run_progress.h"
#include "turn/season_end.h"

namespace {

constexpr int64_t kDefaultPauseMs = 500;
constexpr int64_t kDefaultLockWaitSeconds = 300;
constexpr int64_t kLockPollMs = 1000;
constexpr int64_t kDefaultGraceSeconds = 120;
// How much longer than a caller's grace the run waits for his game at least:
// his door sees the notice up to a couple of seconds late, and the clocks of
// two machines may differ a little.
constexpr int64_t kGraceMarginSeconds = 30;

void Line(std::string_view text) { DoorWrite(text, true); }

// A count of the environment: decimal digits only, else the default.
int64_t EnvCount(const char* name, int64_t fallback) {
  const std::string value = platform::GetEnv(name);
  // At most nine digits keeps the value below what std::stoll could overflow on, and leaves room
  // to turn seconds into milliseconds. An empty value, "-5" or "10s" all give the default.
  if (value.empty() || value.size() > 9) return fallback;
  for (char c : value)
    if (c < '0' || c > '9') return fallback;
  return std::stoll(value);
}

// At the end of the run, also when it stops: the callers' notice and the run
// lock go (a game's stage a stop left open is memory only: nothing of it was
// written).
void EndOfRun(const std::string& directory) {
  GameContext registry;
  registry.directory = directory;
  RemoveTurnNotice(registry);
  ReleaseRunLock();
}

void WriteNotice(const TurnRun& run) {
  const int error = WriteTurnNotice(run.ContextOf(0), run.notice);
  if (error != 0)
    Line(std::string(kBrightRed) + "The notice to callers (" + std::string(kTurnNoticeFileName) +
         ") is not written: " + platform::ErrorNumberText(error));
}

void WorkOnGame(TurnRun& run, GameTurn& turn);

void ProcessGame(TurnRun& run, int game) {
  GameTurn turn;
  turn.status = &run.status;
  turn.ctx = run.ContextOf(game);
  turn.ctx.record = ReadGame(turn.ctx);
  const GameRecord& g = turn.ctx.record;
  // A place left free by a retired game holds no game to work on.
  if (GamePlaceFree(g)) return;
  BeginGameLog(game, g.gameName.str());
  Line("");
  Line(std::string(kBrightCyan) + "Updating" + std::string(kBrightRed) + ": " + std::string(kBrightYellow) +
       ConsoleName(g.gameName.view()));
  if (LeftAloneAsEnded(g)) return LogGameResult("ended");
  if (!TakeGameLock(run, game)) return LogGameResult("skipped: in play");
  if (BeginGameWork(run, turn)) {
    WorkOnGame(run, turn);
    CommitGameWork(run, turn.ctx);
  }
  LogGameResult("finished by the run that stopped");  // unless a result was noted
  ReleaseGameLock(game);
  CloseGameToCallers(run, game);
}

// Everything of one game's work, under its lock and on its stage.
void WorkOnGame(TurnRun& run, GameTurn& turn) {
  const int game = turn.ctx.game;
  // Read again under the lock: a caller may have changed it while we waited.
  turn.ctx.record = ReadGame(turn.ctx);
  turn.registryChanged = false;
  GameRecord& g = turn.ctx.record;
  if (LeftAloneAsEnded(g)) return NoteGameResult("ended");
  // Uses the turn before the advance: with 5 protection turns the queue is resolved from turn 5
  // on, not at turn 4. It also happens when the game does not advance afterwards.
  if (g.turn >= g.protectionTurns) ResolveAttacks(turn);
  // Taken after the attacks, so it judges the record as they left it.
  const bool tooFewPlayers = g.playerCount < g.minPlayers;
  if (tooFewPlayers || g.turn >= g.lastTurnOfGame) {
    if (tooFewPlayers) {
      Line("");
      Line(std::string(kBrightRed) + "Not enough players to cycle game!");
      Line("");
    }
    const bool ends = GameEndsNow(g);
    if (ends) EndGame(turn.ctx);
    // A take-over changed the owners' names: keep the registry in step with
    // the conquered planet's record although the game does not advance.
    if (turn.registryChanged || ends) RewriteGame(turn.ctx, g);
    // An ending takes precedence over too few players in the noted result.
    NoteGameResult(ends ? "ended at turn " + std::to_string(g.turn)
                       : tooFewPlayers ? "not advanced: too few players" : "not advanced: last turn reached");
  } else {
    AdvanceGame(turn);
    // (a damaged registry may hold more games than the table covers)
    if (game <= kMaxGames) run.advancedTurn[game] = g.turn;
    // AdvanceGame raises the turn only in the record in memory; this call passes it on to the
    // registry.
    RewriteGame(turn.ctx, g);
    NoteGameResult("advanced to turn " + std::to_string(g.turn));
  }
}

}  // namespace

TurnRun::TurnRun()
    : lockWaitSeconds(EnvCount("VANTURN_LOCK_WAIT", kDefaultLockWaitSeconds)),
      graceSeconds(GraceSeconds(EnvCount("VANTURN_GRACE", kDefaultGraceSeconds), lockWaitSeconds)) {
  for (auto& t : advancedTurn) t = 1;
  status.pauseMs = EnvCount("VANTURN_PAUSE_MS", platform::StandardOutputIsTerminal() ? kDefaultPauseMs : 0);
}

int64_t GraceSeconds(int64_t configured, int64_t lockWaitSeconds) {
  if (configured < lockWaitSeconds) return configured;
  return std::max<int64_t>(0, lockWaitSeconds - kGraceMarginSeconds);
}

void AnnounceTurn(TurnRun& run) {
  const int64_t deadline = platform::CurrentClock().WallMs() + run.graceSeconds * 1000;
  bool inPlay = false;
  for (const NumberedGame& g : ReadGamesInUse(run.ContextOf(0))) {
    if (GameEnded(g.record) || g.number > kMaxGames) continue;
    run.notice.deadlines[g.number] = deadline;
    inPlay = inPlay || GameInUse(run.ContextOf(0), g.number);
  }
  WriteNotice(run);
  if (inPlay)
    Line(std::string(kBrightYellow) + "Callers in play have " + std::to_string(run.graceSeconds) +
         " seconds before the turn is processed.");
}

void CloseGameToCallers(TurnRun& run, int game) {
  const auto it = run.notice.deadlines.find(game);
  const int64_t now = platform::CurrentClock().WallMs();
  if (it == run.notice.deadlines.end() || it->second <= now) return;
  it->second = now;
  WriteNotice(run);
}

void GameDoneForCallers(TurnRun& run, int game) {
  if (run.notice.deadlines.erase(game) == 0) return;
  WriteNotice(run);
}

GameContext TurnRun::ContextOf(int game) const {
  GameContext registry;
  registry.directory = directory;
  return ContextOfGame(registry, game);
}

void ShowStatus(StatusRows& rows, std::string_view text) {
  DoorGotoXY(10, 24);
  DoorClearEol();
  std::string shown;
  if (rows.firstOfPlanet) shown = kBrightWhite;
  rows.firstOfPlanet = false;
  shown += text;
  DoorWriteAt(10, 24, shown);
  if (rows.pauseMs > 0) {
    DoorFlushOutput();
    platform::CurrentClock().SleepMs(rows.pauseMs);
  }
}

void DrawPlanetStatusRows(StatusRows& rows, std::string_view planetName) {
  for (uint8_t row : {uint8_t{23}, uint8_t{24}}) {
    DoorGotoXY(1, row);
    DoorClearEol();
  }
  DoorWriteAt(1, 23, std::string(kBrightCyan) + "Updating Player" + std::string(kBrightRed) + ": " +
                         std::string(kBrightWhite) + ConsoleName(planetName));
  DoorWriteAt(1, 24, std::string(kBrightCyan) + "Status" + std::string(kBrightRed) + ":");
  rows.firstOfPlanet = true;
}

bool TakeGameLock(TurnRun& run, int game) {
  if (game < 1) return false;
  const bool listed = game <= kMaxGames;
  if (listed && run.leftForNextRun[game]) return false;
  // From now on no new caller enters the game.
  const GameContext registry = run.ContextOf(0);
  MarkTurnProcessing(registry, game);
  if (TryTakeGameLock(registry, game)) return true;
  const int64_t waitMs = run.lockWaitSeconds * 1000;
  Line(std::string(kBrightYellow) + "Game " + std::to_string(game) +
       " is in play on another node - waiting up to " + std::to_string(run.lockWaitSeconds) +
       " seconds...");
  DoorFlushOutput();
  platform::Clock& clock = platform::CurrentClock();
  const int64_t deadline = clock.MonotonicMs() + waitMs;
  for (;;) {
    const int64_t left = deadline - clock.MonotonicMs();
    if (left <= 0) break;
    clock.SleepMs(std::min(left, kLockPollMs));
    if (TryTakeGameLock(registry, game)) return true;
  }
  Line(std::string(kBrightRed) + "Game " + std::to_string(game) +
       " is still in play - it is left for the next run.");
  if (listed) run.leftForNextRun[game] = true;
  UnmarkTurnProcessing(game);
  GameDoneForCallers(run, game);
  return false;
}

void LeaveGameUntouched(TurnRun& run, int game, const std::string& problem) {
  Line(std::string(kBrightRed) + "Game " + std::to_string(game) + " is left untouched: " + ConsolePath(problem) + ".");
  NoteGameResult("left untouched: " + problem);
  ++run.gamesLeftUntouched;
  if (game >= 1 && game <= kMaxGames) run.leftForNextRun[game] = true;
  GameDoneForCallers(run, game);
}

void AdvanceGame(GameTurn& turn) {
  GameRecord& g = turn.ctx.record;
  if (!PlayerFileExists(turn.ctx)) {
    Line("");
    Line(std::string(kBrightYellow) + "Player Data File Not Found - No Players Yet!");
    Line("");
    return;
  }
  Line("");
  g.turn = static_cast<int16_t>(g.turn + 1);
  Line(std::string(kBrightGreen) + "Turn Number" + std::string(kBrightYellow) + ": " +
       std::string(kBrightWhite) + std::to_string(g.turn));
  turn.auctionWinner = "";
  // (balanced rules: a lot runs two days, so the bids of the first can be answered)
  if (!LotStillRunning(turn.ctx)) {
    if (AuctionExists(turn.ctx)) SettleAuction(turn);
    OpenNewAuction(turn.ctx);
  }
  for (int i = 0; i < 4; ++i) Line("");
  for (int index = 0; index < PlanetsListed(g); ++index) UpdatePlanet(turn, index);
}

int RunTurnProcessor(const std::string& directory) {
  TurnRun run;
  run.directory = directory;
  if (!TryTakeRunLock(run.ContextOf(0))) {
    Line("");
    Line(std::string(kBrightRed) + "Vanturn is already running in this directory - this run stops.");
    DoorWrite(kBrightWhite, false);
    DoorFlushOutput();
    return kTurnExitOtherRun;
  }
  RegisterExitHandler([directory = run.directory] { EndOfRun(directory); });
  Line("");
  Line("");
  Line(std::string(kBrightWhite) + "Vanturn Version " + std::string(kVersion));
  Line("");
  if (LoadRunProgress(run)) {
    Line(std::string(kBrightYellow) + "The last run stopped before its end: this run finishes it.");
    Line("");
  }
  AnnounceTurn(run);
  const GameContext registry = run.ContextOf(0);
  if (const std::string damage = RegistryDamage(registry); !damage.empty()) {
    // The 15 places are worked on; what lies past them is left as it is.
    Line(std::string(kBrightRed) + damage + ": they are left untouched.");
    ++run.gamesLeftUntouched;
  }
  const int gameCount = GameCount(registry);
  for (int game = 1; game <= gameCount && FileExists(GamePath(registry, kGamesFileName)); ++game)
    ProcessGame(run, game);
  Line("");
  CompactGameFiles(run);
  WriteBulletins(registry);
  EndRunProgress(run);
  Line("");
  Line(std::string(kBrightRed) + "Vanturn is now DONE!");
  DoorWrite(kBrightWhite, false);
  DoorFlushOutput();
  EndOfRun(run.directory);
  return run.gamesLeftUntouched > 0 ? kTurnExitGameLeftUntouched : 0;
}
