/*
 * Keeps the registry as a file of fixed-size records in which the position is the game's identity,
 * so a place is marked free and reused, not removed. Reading or rewriting the context's game goes
 * to the open stage's copy when there is one. Listing, counting and appending work on the file
 * itself and do not see a staged change.
 */
#include "data/games.h"

#include <algorithm>

#include "data/record_file.h"
#include "data/season.h"
#include "data/staged_game.h"

namespace {
std::string RegistryFile(const GameContext& ctx) { return GamePath(ctx, kGamesFileName); }
}  // namespace

int64_t RegistryRecords(const GameContext& ctx) { return record_file::Count<GameRecord>(RegistryFile(ctx)); }

int GameCount(const GameContext& ctx) { return static_cast<int>(std::min<int64_t>(RegistryRecords(ctx), kMaxGames)); }

std::string RegistryDamage(const GameContext& ctx) {
  const int64_t records = RegistryRecords(ctx);
  if (records <= kMaxGames) return "";
  return std::string(kGamesFileName) + " holds " + std::to_string(records) + " records, but a registry holds " +
         std::to_string(kMaxGames) + " games: the records after the " + std::to_string(kMaxGames) +
         "th are not read";
}

std::vector<GameRecord> ReadAllGames(const GameContext& ctx) {
  std::vector<GameRecord> games;
  record_file::ReadRange(RegistryFile(ctx), 0, kMaxGames, games);
  return games;
}

// Without a stage ctx.game must be at least 1: 0, no game chosen, would ask for record -1.
GameRecord ReadGame(const GameContext& ctx) {
  if (const GameStage* stage = StageOf(ctx)) return stage->registry;
  GameRecord record;
  record_file::ReadAt(RegistryFile(ctx), ctx.game - 1, record);
  return record;
}

// The number comes from the place, not from the position in the result: with place 2 free the
// games are numbered 1, 3, 4.
std::vector<NumberedGame> ReadGamesInUse(const GameContext& ctx) {
  std::vector<NumberedGame> games;
  const std::vector<GameRecord> places = ReadAllGames(ctx);
  for (size_t k = 0; k < places.size(); ++k)
    if (!GamePlaceFree(places[k])) games.push_back({static_cast<int>(k + 1), places[k]});
  return games;
}

int GamesInUse(const GameContext& ctx) { return static_cast<int>(ReadGamesInUse(ctx).size()); }

int AppendGame(const GameContext& ctx, const GameRecord& record) {
  SharedFile file(RegistryFile(ctx));
  // Read and write under one exclusive open: the free place found is still
  // free when the record goes in.
  const int16_t result = OpenShared(file, GameRecord::kSize, kReadWriteDenyAll, kOpenCreateKeep);
  if (result != 0) IoErrorStop(result, file.name);
  // A free place is looked for among the 15 only (a longer file is damaged).
  const int64_t places = FileSizeRecords(file);
  // The end of the file is the choice when no place is free: 4 full places give index 4 and number
  // 5, while 15 full ones give 15, which is refused below.
  int64_t index = places;
  GameRecord place;
  for (int64_t i = 0; i < std::min<int64_t>(places, kMaxGames); ++i) {
    record_file::Read(file, place);
    if (GamePlaceFree(place)) {
      index = i;
      break;
    }
  }
  if (index >= kMaxGames) {
    CloseShared(file);
    return 0;
  }
  // The search has read past the place it found, so the file must be moved back to it.
  SeekRecord(file, index);
  record_file::Write(file, record);
  CloseShared(file);
  return static_cast<int>(index + 1);
}

bool RewriteGame(const GameContext& ctx, const GameRecord& record) {
  if (GameStage* stage = StageOf(ctx)) {
    stage->registry = record;
    stage->registryChanged = true;
    return true;
  }
  return record_file::Rewrite(RegistryFile(ctx), ctx.game - 1, record);
}

bool FreeGamePlace(const GameContext& ctx) {
  GameRecord free;
  SetGameState(free, GameState::Free);
  return RewriteGame(ctx, free);
}
