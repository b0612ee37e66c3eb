#include "data/games.h"

#include "data/record_file.h"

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
  record_file::ReadAt(kGamesFileName, game - 1, record);
}

int AppendGame(const GameRecord& record) {
  SharedFile file(kGamesFileName);
  record_file::OpenForWriting(file, GameRecord::kSize, kOpenCreateKeep);
  const int64_t index = FileSizeRecords(file);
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
  return record_file::Rewrite(kGamesFileName, game - 1, record);
}
