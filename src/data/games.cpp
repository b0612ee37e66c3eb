#include "data/games.h"

#include "data/record_file.h"
#include "data/staged_game.h"
#include "data/season.h"

int GameCount() { return static_cast<int>(record_file::Count<GameRecord>(kGamesFileName)); }

std::vector<GameRecord> ReadAllGames() {
  std::vector<GameRecord> games;
  record_file::Scan<GameRecord>(kGamesFileName, [&](const GameRecord& g, int64_t) {
    games.push_back(g);
    return true;
  });
  return games;
}

void ReadGame(int game, GameRecord& record) {
  if (const GameStage* stage = StageOf(game)) {
    record = stage->registry;
    return;
  }
  record_file::ReadAt(kGamesFileName, game - 1, record);
}

std::vector<NumberedGame> ReadGamesInUse() {
  std::vector<NumberedGame> games;
  record_file::Scan<GameRecord>(kGamesFileName, [&](const GameRecord& g, int64_t index) {
    if (!GamePlaceFree(g)) games.push_back({static_cast<int>(index + 1), g});
    return true;
  });
  return games;
}

int GamesInUse() { return static_cast<int>(ReadGamesInUse().size()); }

int AppendGame(const GameRecord& record) {
  SharedFile file(kGamesFileName);
  // Read and write under one exclusive open: the free place found is still
  // free when the record goes in.
  const int16_t result = OpenShared(file, GameRecord::kSize, kReadWriteDenyAll, kOpenCreateKeep);
  if (result != 0) IoErrorStop(result, file.name);
  const int64_t places = FileSizeRecords(file);
  int64_t index = places;
  GameRecord place;
  for (int64_t i = 0; i < places; ++i) {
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
  SeekRecord(file, index);
  record_file::Write(file, record);
  CloseShared(file);
  return static_cast<int>(index + 1);
}

bool RewriteGame(int game, const GameRecord& record) {
  if (GameStage* stage = StageOf(game)) {
    stage->registry = record;
    stage->registryChanged = true;
    return true;
  }
  return record_file::Rewrite(kGamesFileName, game - 1, record);
}

bool FreeGamePlace(int game) {
  GameRecord free;
  SetGameState(free, GameState::Free);
  return RewriteGame(game, free);
}
