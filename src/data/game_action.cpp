/*
 * Gathers the record writes of one game action in memory and stores them as a unit. The outermost
 * ActionScope hangs its action on the context, appends and rewrites add to its list, and Commit
 * stores it. Two or more writes go first to a journal, which gets its final name before any game
 * file is changed and is erased after all of them are written. FinishStoppedAction completes a
 * journal left behind, so it must run before newer records are written, which the replay would
 * overwrite.
 */
#include "data/game_action.h"

#include <cstring>

#include "data/journal_file.h"
#include "platform/files.h"
#include "runtime/exit.h"
#include "runtime/invariant.h"
#include "runtime/shared_files.h"

using namespace journal_file;

namespace {

constexpr char kMagic[4] = {'V', 'A', 'J', '1'};
constexpr size_t kHeader = 12;      // magic, game, zero, count
constexpr size_t kWriteHeader = 8;  // file, three zero bytes, index
constexpr size_t kChecksumSize = 4;

// ActionFile codes start at 1, the arrays kept per file at 0.
size_t Slot(ActionFile file) { return static_cast<size_t>(file) - 1; }

bool KnownFile(uint8_t code) { return code >= 1 && code <= kActionFiles; }

size_t RecordSizeOf(ActionFile file) {
  switch (file) {
    case ActionFile::kPlayers: return PlanetRecord::kSize;
    case ActionFile::kMessages: return MessageRecord::kSize;
    case ActionFile::kNews: return NewsRecord::kSize;
    case ActionFile::kTransactions: return TransactionRecord::kSize;
    case ActionFile::kAttacks: return AttackRecord::kSize;
  }
  InvariantBroken("an action's write to a file of no known kind");
}

std::string TempFileName(int game) { return GameFileName("ACT", game, ".TMP"); }

std::string PathOf(const GameContext& ctx, ActionFile file) {
  return GamePath(ctx, ActionFileName(file, ctx.game));
}

// Whole records of the file now (0 when it is missing).
int64_t WholeRecords(const GameContext& ctx, ActionFile file) {
  SharedFile f(PathOf(ctx, file));
  if (!record_file::OpenForReading(f, RecordSizeOf(file))) return 0;
  const int64_t count = FileSizeRecords(f);
  CloseShared(f);
  return count;
}

// A negative entry means the file has not been counted yet. The result is a reference so that an
// append can raise the count past the records still waiting in the action.
int64_t& RecordsSeen(const GameContext& ctx, GameAction& action, ActionFile file) {
  int64_t& records = action.records[Slot(file)];
  if (records < 0) records = WholeRecords(ctx, file);
  return records;
}

std::string EncodeJournal(const GameAction& action) {
  std::string out(kMagic, sizeof kMagic);
  Put16(out, static_cast<int16_t>(action.game));
  Put16(out, 0);
  Put32(out, static_cast<uint32_t>(action.writes.size()));
  for (const ActionWrite& w : action.writes) {
    out.push_back(static_cast<char>(w.file));
    out.append(3, '\0');
    Put32(out, static_cast<uint32_t>(w.index));
    out += w.bytes;
  }
  PutChecksum(out);
  return out;
}

bool DecodeJournal(const std::string& bytes, int game, GameAction& action) {
  if (bytes.size() < kHeader + kChecksumSize || !ChecksumHolds(bytes)) return false;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t body = bytes.size() - kChecksumSize;
  if (std::memcmp(p, kMagic, sizeof kMagic) != 0 || Get16(p + 4) != game) return false;
  const uint32_t count = Get32(p + 8);
  action = GameAction{};
  action.game = game;
  size_t at = kHeader;
  for (uint32_t i = 0; i < count; ++i) {
    // `at` never passes `body`, so the subtraction cannot wrap, and the file code is read only
    // once a whole write header is known to fit.
    if (body - at < kWriteHeader || !KnownFile(p[at])) return false;
    const auto file = static_cast<ActionFile>(p[at]);
    const auto index = static_cast<int32_t>(Get32(p + at + 4));
    const size_t size = RecordSizeOf(file);
    at += kWriteHeader;
    if (index < 0 || body - at < size) return false;
    action.writes.push_back({file, index, bytes.substr(at, size)});
    at += size;
  }
  // Bytes left over after the last write also make the journal damaged.
  return at == body;
}

// Writes every record of the action at its index, each file opened once, and
// waits until all of it is on the disk.
void CarryOut(const GameContext& ctx, const GameAction& action) {
  std::array<SharedFile, kActionFiles> files;
  // Writes go out in list order, so of two writes to one index the later one stays, the same one
  // ActionRecordAt returns.
  for (const ActionWrite& w : action.writes) {
    SharedFile& f = files[Slot(w.file)];
    if (!f.IsOpen()) {
      f.name = PathOf(ctx, w.file);
      record_file::OpenForWriting(f, RecordSizeOf(w.file), kOpenCreateKeep);
    }
    SeekRecord(f, w.index);
    WriteRecord(f, w.bytes.data());
  }
  // All commits are started before the first is waited for, and no file is closed until every wait
  // is over.
  for (SharedFile& f : files)
    if (f.IsOpen()) StartCommit(f);
  for (SharedFile& f : files)
    if (f.IsOpen()) CommitToDisk(f);
  for (SharedFile& f : files)
    if (f.IsOpen()) CloseShared(f);
}

// The removal itself must reach the disk: a journal that came back after a crash would be replayed
// over newer records.
void RemoveJournal(const std::string& journalName) {
  EraseFile(journalName);
  SyncDirectory(journalName);
}

// The commit: one write as it is; more through the journal.
void Store(const GameContext& ctx, const GameAction& action) {
  if (action.writes.empty()) return;
  // A single write has no second record it could fall out of step with, so it needs no journal.
  if (action.writes.size() == 1) {
    const ActionWrite& w = action.writes.front();
    SharedFile f(PathOf(ctx, w.file));
    record_file::OpenForWriting(f, RecordSizeOf(w.file), kOpenCreateKeep);
    SeekRecord(f, w.index);
    WriteRecord(f, w.bytes.data());
    CloseShared(f);
    return;
  }
  // The journal is written and synced under a temporary name, so a stop before the rename leaves
  // no half-written file under the journal's own name.
  SharedFile temp(GamePath(ctx, TempFileName(action.game)));
  WriteStagedFile(temp, EncodeJournal(action));
  SyncAndClose({&temp});
  const std::string journalName = GamePath(ctx, ActionJournalFileName(action.game));
  RenameFile(temp.name, journalName);
  SyncDirectory(journalName);
  // From the rename on the action counts as decided: a stop in here leaves the journal, and
  // FinishStoppedAction writes everything again.
  CarryOut(ctx, action);
  RemoveJournal(journalName);
}

}  // namespace

std::string ActionFileName(ActionFile file, int game) {
  switch (file) {
    case ActionFile::kPlayers: return PlayerFileName(game);
    case ActionFile::kMessages: return MessageFileName(game);
    case ActionFile::kNews: return NewsFileName(game);
    case ActionFile::kTransactions: return TransactionFileName(game);
    case ActionFile::kAttacks: return AttackFileName(game);
  }
  InvariantBroken("an action's write to a file of no known kind");
}

std::string ActionJournalFileName(int game) { return GameFileName("ACT", game, ".JNL"); }
std::string DamagedActionJournalFileName(int game) { return GameFileName("ACT", game, ".BAD"); }

// A scope opened while the context already has an action owns nothing: its Commit does nothing,
// and the writes made inside it wait for the outer scope.
ActionScope::ActionScope(GameContext& ctx) : ctx_(ctx), owner_(ctx.action == nullptr) {
  if (!owner_) return;
  action_.game = ctx.game;
  ctx_.action = &action_;
}

// An action not committed by now is dropped with its writes.
ActionScope::~ActionScope() {
  if (owner_ && ctx_.action == &action_) ctx_.action = nullptr;
}

void ActionScope::Commit() {
  if (!owner_ || ctx_.action != &action_) return;
  // Detached before storing, so a second Commit returns at the check above.
  ctx_.action = nullptr;
  Store(ctx_, action_);
  action_.writes.clear();
}

GameAction* ActionOf(const GameContext& ctx) {
  if (ctx.action) Invariant(ctx.action->game == ctx.game, "a game's context holds the action of another game");
  return ctx.action;
}

int64_t AddActionAppend(const GameContext& ctx, GameAction& action, ActionFile file, std::string bytes) {
  int64_t& records = RecordsSeen(ctx, action, file);
  // With 7 records in the file, the first append gets index 7 and the next 8. AddActionRewrite
  // then accepts index 8 too, though the file still ends at 6.
  const int64_t index = records++;
  action.writes.push_back({file, static_cast<int32_t>(index), std::move(bytes)});
  return index;
}

bool AddActionRewrite(const GameContext& ctx, GameAction& action, ActionFile file, int64_t index,
                      std::string bytes) {
  if (index < 0 || index >= RecordsSeen(ctx, action, file)) return false;
  action.writes.push_back({file, static_cast<int32_t>(index), std::move(bytes)});
  return true;
}

const std::string* ActionRecordAt(const GameAction& action, ActionFile file, int64_t index) {
  // Searched from the newest write back, so a record changed twice gives its latest bytes. Null
  // means the action does not write that record.
  for (auto w = action.writes.rbegin(); w != action.writes.rend(); ++w)
    if (w->file == file && w->index == index) return &w->bytes;
  return nullptr;
}

ActionJournalState FinishStoppedAction(const GameContext& ctx) {
  // A leftover temporary file means the stop came before the rename, when no game file had been
  // touched, so that action is dropped whole.
  if (const std::string temp = GamePath(ctx, TempFileName(ctx.game)); platform::PathExists(temp)) EraseFile(temp);
  const std::string journalName = GamePath(ctx, ActionJournalFileName(ctx.game));
  std::string bytes;
  bool exists = false;
  if (const int error = ReadWholeFile(journalName, bytes, exists)) IoErrorStop(error, journalName);
  if (!exists) return ActionJournalState::kNone;
  GameAction action;
  // Decoding checks the whole journal before anything is written, so a damaged one changes no game
  // file. Renaming it keeps its bytes and lets the next call find no journal.
  if (!DecodeJournal(bytes, ctx.game, action)) {
    RenameFile(journalName, GamePath(ctx, DamagedActionJournalFileName(ctx.game)));
    SyncDirectory(journalName);
    return ActionJournalState::kDamaged;
  }
  // Some of these writes may already be in the files. Each puts a whole record at a fixed index,
  // so repeating it gives the same result.
  CarryOut(ctx, action);
  RemoveJournal(journalName);
  return ActionJournalState::kFinished;
}
