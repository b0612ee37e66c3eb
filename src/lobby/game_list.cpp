#include "lobby/game_list.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/bulletin_text.h"
#include "data/computer_mark.h"
#include "data/games.h"
#include "data/planets.h"
#include "data/season.h"
#include "data/standings.h"
#include "door/door_session.h"
#include "door/input.h"
#include "lobby/game_entry.h"
#include "menus/cursor_menu.h"
#include "menus/screen.h"
#include "rules/join_game.h"  // CallerSlot
#include "runtime/activity_log.h"
#include "runtime/invariant.h"
#include "runtime/output.h"
#include "runtime/shared_files.h"
#include "runtime/strings.h"

namespace {

constexpr int kFirstGameRow = 5;
constexpr std::string_view kNoGamesText = "Sorry - No Games Are Currently Active.";
// An ended game is marked after its player count.
constexpr int kEndedColumn = 46;
constexpr std::string_view kEndedMark = "Ended";
// A planet's board, after its score, in the panel's last columns.
constexpr int kBoardColumn = 44;
constexpr size_t kBoardWidth = 7;

// "Any Key Continues" at (14,19) of the content panel, one key, then a clear.
void PausePrompt(const GameContext& ctx) {
  WriteAt(14, 19, Colored(color::kBrightYellow, "Any Key Continues"));
  DoorReadKey(*ctx.door);
  ClearContentPanel(ctx);
}

// The ranking of a game, the first ten planets.
void DrawScoreboard(const GameContext& ctx, const GameRecord& game, const std::vector<Standing>& entries) {
  ClearContentPanel(ctx);
  WriteAt(15, 2, Colored(color::kBrightGreen, "Galactic Analysis"));
  if (GameEnded(game)) WriteAt(12, 3, Colored(color::kBrightRed, "Final standings: the game ended"));
  WriteAt(5, 4, Colored(color::kBrightYellow, " #  Planet                       Score"));
  const size_t shown = std::min<size_t>(10, entries.size());
  bool boards = false;
  for (size_t i = 0; i < shown; ++i) {
    const Standing& s = entries[i];
    std::string name(s.planet.planetName.view());
    if (name.size() < 20) name.resize(20, ' ');
    const int row = 5 + static_cast<int>(i);
    // A computer empire's or a caretaken planet's score is followed by its mark
    // in the same width.
    const std::string_view mark = RankMark(IsComputerPlanet(s.planet), IsCaretaken(s.planet));
    const uint8_t scoreWidth = static_cast<uint8_t>(mark.empty() ? 14 : 13 - mark.size());
    WriteAt(2, row,
            Colored(color::kBrightCyan, IntToStr(s.rank, 5)) + "  " + Colored(color::kBrightWhite, name) +
                Colored(color::kBrightRed, IntToStr(s.score, scoreWidth)) +
                // (appended: GCC 12 reports a false -Wrestrict for a literal + a temporary)
                (mark.empty() ? "" : std::string(" ").append(Colored(color::kBrightYellow, mark))));
    const std::string board = PlanetBoard(s.planet.userName.view());
    if (board.empty()) continue;
    boards = true;
    WriteAt(kBoardColumn, row, Colored(color::kDarkGreen, board.substr(0, kBoardWidth)));
  }
  if (boards) WriteAt(kBoardColumn, 4, Colored(color::kBrightYellow, "Board"));
}

}  // namespace

namespace {

// A registry longer than its 15 places: the first 15 are listed and played,
// the sysop is told once a run.
void NoteRegistryDamage(const GameContext& ctx) {
  if (const std::string damage = RegistryDamage(ctx); !damage.empty()) LogDoorDamage(damage);
}

}  // namespace

std::vector<int> ListedGames(const GameContext& ctx) {
  NoteRegistryDamage(ctx);
  std::vector<int> listed;
  for (const NumberedGame& game : ReadGamesInUse(ctx)) listed.push_back(game.number);
  return listed;
}

int ChooseListedGame(const GameContext& ctx, int games) {
  int row = kFirstGameRow;
  char key = 0;
  do {
    CursorMenu(ctx, kFirstGameRow, games + 4, 4, 2, row, key);
  } while (key != kEnterKey);
  return row;
}

int ListedGameAt(const std::vector<int>& listed, int row) {
  const int entry = row - kFirstGameRow;
  Invariant(entry >= 0 && entry < static_cast<int>(listed.size()), "a game row outside the list");
  return listed[static_cast<size_t>(entry)];
}

void ShowGameList(const GameContext& ctx) {
  SelectContentPanel();
  if (ctx.door->screen.contentPanelDirty) ClearContentPanel(ctx);
  WriteAt(8, 4, Colored(color::kBrightYellow, "Available Games"));
  WriteAt(26, 4, "Turn");
  WriteAt(32, 4, "In Game");
  WriteAt(41, 4, "Players");
  NoteRegistryDamage(ctx);
  int k = 0;
  int row = kFirstGameRow - 1;
  for (const GameRecord& game : ReadAllGames(ctx)) {
    ++k;
    if (GamePlaceFree(game)) continue;
    ++row;
    WriteAt(4, row, Colored(color::kBrightCyan, IntToStr(k, 2)));
    // Fields up to the next column: a list drawn over another leaves nothing of it.
    WriteField({8, row, 19, 19, Align::kLeft}, game.gameName.view(), color::kBrightWhite);
    WriteField({27, row, 2, 5}, IntToStr(game.turn, 2), color::kBrightRed);
    if (CallerSlot(game, ctx.door->caller.userName.view()) >= 0)
      WriteAt(34, row, Colored(color::kBrightGreen, "Yes"));
    else
      WriteAt(34, row, Colored(color::kDarkGreen, "No"));
    WriteField({43, row, 2, 8}, IntToStr(game.playerCount, 2), color::kBrightCyan);  // and the mark's place
    if (GameEnded(game)) WriteAt(kEndedColumn, row, Colored(color::kBrightRed, kEndedMark));
  }
}

void ShowScoreboard(const GameContext& ctx) {
  ctx.door->screen.contentPanelDirty = true;
  SelectContentPanel();
  const std::vector<int> listed = ListedGames(ctx);
  if (listed.empty()) {
    // The game list that follows holds only its headings: it need not clear
    // the panel, so the message stays readable.
    ctx.door->screen.contentPanelDirty = false;
    WriteAt(9, 2, Colored(color::kBrightYellow, kNoGamesText));
    SelectMenuPanel();
    return;
  }
  WriteAt(1, 2, "");
  DoorClearEol();
  WriteAt(9, 2, Colored(color::kBrightWhite, "View Which Games Scoreboard"));
  const int row = ChooseListedGame(ctx, static_cast<int>(listed.size()));
  WriteAt(3, row, " ");
  WriteAt(6, row, " ");
  // The game shown, read into a context of its own: the caller's stays as it is.
  GameContext board;
  board.directory = ctx.directory;
  board.game = static_cast<int16_t>(ListedGameAt(listed, row));
  board.record = ReadGame(board);
  if (!FileExists(GamePath(board, PlayerFileName(board.game)))) {
    SelectMenuPanel();
    return;
  }
  // A planet listed in the game but missing from its file (a run that ended
  // between the two writes of a join) is left out rather than read past the end.
  DrawScoreboard(ctx, board.record, ReadStandings(board));
  PausePrompt(ctx);
  SelectMenuPanel();
}
