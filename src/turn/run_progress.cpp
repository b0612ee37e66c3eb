/*
 * Keeps a text file of the games finished so far, so that a run started after a stop can tell
 * which to pass over. LoadRunProgress turns its lines into run.doneByStoppedRun and must come
 * before GameDoneInStoppedRun, which looks only at that map. Marking a game appends to the file
 * and leaves the map alone; EndRunProgress clears both.
 */
#include "turn/run_progress.h"

#include <cstdio>
#include <string>

#include "platform/files.h"
#include "runtime/exit.h"
#include "runtime/shared_files.h"

namespace {

constexpr const char* kProgressFileName = "VANTURN.RUN";

std::string ProgressPath(const TurnRun& run) { return GamePath(run.ContextOf(0), kProgressFileName); }

}  // namespace

bool LoadRunProgress(TurnRun& run) {
  run.doneByStoppedRun.clear();
  SharedFile file(ProgressPath(run));
  if (OpenSharedText(file, kReadDenyNone, kOpenExisting) != 0) return false;
  std::string line;
  while (ReadTextLine(file, line)) {
    int game = 0, turn = 0;
    char done[5] = {};
    // A line cut to "game 3 turn 12 do" still yields three fields, so the word itself is compared
    // too. %4s and its terminator just fill done[5].
    if (std::sscanf(line.c_str(), "game %d turn %d %4s", &game, &turn, done) == 3 && std::string(done) == "done")
      run.doneByStoppedRun[game] = static_cast<int16_t>(turn);
  }
  CloseShared(file);
  return true;
}

bool GameDoneInStoppedRun(const TurnRun& run, int game, int16_t& recordedTurn) {
  const auto it = run.doneByStoppedRun.find(game);
  if (it == run.doneByStoppedRun.end()) return false;
  recordedTurn = it->second;
  return true;
}

void WriteGameDone(const TurnRun& run, SharedFile& file, int game, int16_t recordedTurn) {
  file.name = ProgressPath(run);
  if (const int16_t opened = OpenSharedText(file, kWriteDenyAll, kOpenAppend)) {
    // If creating fails as well, the stop reports the append's error, not this one.
    if (OpenSharedText(file, kWriteDenyAll, kOpenCreate) != 0) IoErrorStop(opened, file.name);
  }
  WriteTextLine(file, "game " + std::to_string(game) + " turn " + std::to_string(recordedTurn) + " done");
  StartCommit(file);
}

void MarkGameDone(const TurnRun& run, int game, int16_t recordedTurn) {
  SharedFile file;
  WriteGameDone(run, file, game, recordedTurn);
  CommitToDisk(file);
  CloseShared(file);
}

void EndRunProgress(TurnRun& run) {
  run.doneByStoppedRun.clear();
  const std::string path = ProgressPath(run);
  if (platform::PathExists(path)) EraseFile(path);
}
