// A caller's action that changes two planets, or a planet and another record
// of the game (accepting an offer, sending one, queueing an attack, a bombing,
// a covert operation, a message, the news of failed attempts), stored all or
// nothing. While an action is open in the context (ctx.action, through an
// ActionScope), the data layer's record writes to the context's game files
// are collected in memory instead of written:
//
//   GAME<n>.DAT    WritePlanetRecord, SavePlanet (LoadPlanet sees them)
//   COMM<n>.DAT    AppendMessageRecord, RewriteMessageRecord
//   NEWS<n>.DAT    AppendNewsRecord, RewriteNewsRecord
//   TRANS<n>.DAT   AppendTransaction, RewriteTransaction
//   ATTACK<n>.DAT  AppendAttack
//
// Every other read sees the files as they were before the action. The commit
// stores a single write directly (one record write is whole or not at all);
// two or more go through the action's journal ACT<n>.JNL: written as
// ACT<n>.TMP, synced and renamed (it appears whole or not at all), which is
// the commit point; then the writes are carried out, synced, and the journal
// removed. A program stopped before the rename leaves every file as it was;
// one stopped after it leaves a journal that the next program to take the
// game's lock carries out (TryTakeGameLock) before it reads or writes
// anything of the game. Every write of the journal names a record by its
// index (an append by the index it gets), so carrying it out again after a
// stop writes the same bytes to the same places.
//
// Journal layout (little-endian): "VAJ1"; int16 game; int16 0; uint32 count of
// writes; per write: uint8 file (1 GAME, 2 COMM, 3 NEWS, 4 TRANS, 5 ATTACK),
// 3 zero bytes, int32 record index, the record (its file's record size);
// uint32 FNV-1a checksum of every byte before it. The journal names files by
// these numbers only, never by a path.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/game_context.h"
#include "data/record_file.h"

enum class ActionFile : uint8_t { kPlayers = 1, kMessages = 2, kNews = 3, kTransactions = 4, kAttacks = 5 };
inline constexpr int kActionFiles = 5;

struct ActionWrite {
  ActionFile file;
  int32_t index;
  std::string bytes;  // the whole record as stored
};

struct GameAction {
  int game = 0;
  std::vector<ActionWrite> writes;
  // Whole records of each file as the action sees it (the file's own, then
  // the action's appends); -1 until the action first needs it.
  std::array<int64_t, kActionFiles> records{-1, -1, -1, -1, -1};
};

// Opens an action in the context for the scope's life; its writes are stored
// by Commit. A scope left without Commit (a refusal, the error stop) drops
// them: nothing was written. A scope opened inside another one's joins it, and
// only the outer one commits.
class ActionScope {
 public:
  explicit ActionScope(GameContext& ctx);
  ~ActionScope();
  ActionScope(const ActionScope&) = delete;
  ActionScope& operator=(const ActionScope&) = delete;
  void Commit();

 private:
  GameContext& ctx_;
  GameAction action_;
  bool owner_;
};

// The action open in the context, or nullptr.
GameAction* ActionOf(const GameContext& ctx);

// The file name of an action's file in game n.
std::string ActionFileName(ActionFile file, int game);
std::string ActionJournalFileName(int game);  // ACT<n>.JNL
// Where a journal that does not read back as written is put aside (vantool
// check reports it).
std::string DamagedActionJournalFileName(int game);  // ACT<n>.BAD

// Record writes through an open action, when there is one. An append returns
// the index the record gets; a rewrite of an index that names no whole record
// writes nothing and gives false, as the direct write does.
int64_t AddActionAppend(const GameContext& ctx, GameAction& action, ActionFile file, std::string bytes);
bool AddActionRewrite(const GameContext& ctx, GameAction& action, ActionFile file, int64_t index,
                      std::string bytes);
// The latest record the action writes at that index, or nullptr.
const std::string* ActionRecordAt(const GameAction& action, ActionFile file, int64_t index);

template <class R>
std::string StoredBytes(const R& record) {
  std::string bytes(R::kSize, '\0');
  EncodeRecord(record, reinterpret_cast<uint8_t*>(bytes.data()));
  return bytes;
}

// The data modules' appends and rewrites of a game file: into the open
// action, or straight to the file.
template <class R>
int64_t AppendGameRecord(const GameContext& ctx, ActionFile file, const R& record) {
  if (GameAction* action = ActionOf(ctx)) return AddActionAppend(ctx, *action, file, StoredBytes(record));
  return record_file::Append(GamePath(ctx, ActionFileName(file, ctx.game)), record);
}
template <class R>
bool RewriteGameRecord(const GameContext& ctx, ActionFile file, int64_t index, const R& record) {
  if (GameAction* action = ActionOf(ctx)) return AddActionRewrite(ctx, *action, file, index, StoredBytes(record));
  return record_file::Rewrite(GamePath(ctx, ActionFileName(file, ctx.game)), index, record);
}

enum class ActionJournalState { kNone, kFinished, kDamaged };
// For the taker of the game's lock: carries out the journal a stopped action
// of the context's game left (kFinished), or puts a damaged one aside
// (kDamaged, nothing of it is written); kNone when there is none. Leftovers of
// a journal being written when its program stopped are removed.
ActionJournalState FinishStoppedAction(const GameContext& ctx);
