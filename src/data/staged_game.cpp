/*
 * Carries a game's turn from memory to disk so that a stop midway can be finished later.
 * OpenGameStage loads and checks the game's files, and changes then collect in the stage.
 * WriteGameJournal writes the new files and a journal, and ApplyGameJournal puts them in place;
 * RemoveGameJournal comes last. Renaming the journal from its .TMP to its .JNL name is the point
 * of commitment: before it the live files are unchanged, after it the journal can be applied again
 * from the start.
 */
#include "data/staged_game.h"

#include <array>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "data/game_context.h"
#include "data/games.h"
#include "data/journal_file.h"
#include "data/record_blocks.h"
#include "data/record_file.h"
#include "platform/files.h"
#include "runtime/exit.h"
#include "runtime/invariant.h"
#include "runtime/shared_files.h"

using namespace journal_file;

namespace {

constexpr char kJournalMagic[4] = {'V', 'T', 'J', '1'};
// Magic 4, game 2, recorded turn 2, flags 1, zeros 3, news base 4 and news count 4 bytes.
// DecodeJournal reads at these offsets, so both sides change together.
constexpr size_t kJournalHeader = 20;
constexpr size_t kJournalFixed = kJournalHeader + GameRecord::kSize;
constexpr size_t kChecksumSize = 4;

// These bits are stored in byte 8 of the journal; renumbering one would make a journal already on
// disk carry out different steps.
constexpr uint8_t kPlayersStaged = 1;
constexpr uint8_t kAuctionStaged = 2;
constexpr uint8_t kEraseAttacks = 4;
constexpr uint8_t kRegistryChanged = 8;

std::string JournalTempName(int game) { return GameFileName("TURN", game, ".TMP"); }

// Opens a file for reading and takes its size in whole records, without
// stopping the program: 0, or the error number (a missing file is 0 records).
int CountRecords(const std::string& name, size_t recordSize, int64_t& records) {
  records = 0;
  SharedFile file(name);
  bool exists = false;
  if (const int error = OpenToRead(file, exists); error != 0 || !exists) return error;
  // The division drops a partial tail: 3200 bytes of news at 1597 a record count as 2.
  records = file.knownSize / static_cast<int64_t>(recordSize);
  platform::CloseFile(file.fd);
  file.fd = -1;
  return 0;
}

std::string CannotRead(const std::string& name, int error) {
  return name + " cannot be read (Runtime error " + std::to_string(error) + ": " +
         platform::ErrorNumberText(error) + ")";
}

std::string EncodeJournal(const GameJournal& j) {
  std::string out(kJournalMagic, sizeof kJournalMagic);
  Put16(out, static_cast<int16_t>(j.game));
  Put16(out, j.recordedTurn);
  out.push_back(static_cast<char>(j.flags));
  out.append(3, '\0');
  Put32(out, static_cast<uint32_t>(j.newsBase));
  Put32(out, static_cast<uint32_t>(j.news.size()));
  PutRecord(out, j.registry);
  for (const NewsRecord& n : j.news) PutRecord(out, n);
  // The checksum must come last, because DecodeJournal takes everything before the final 4 bytes
  // as the body.
  PutChecksum(out);
  return out;
}

bool DecodeJournal(const std::string& bytes, int game, GameJournal& j) {
  // The length is checked first, so the fixed offsets below can be read: a journal without news
  // has 20 + 1695 + 4 = 1719 bytes.
  if (bytes.size() < kJournalFixed + kChecksumSize) return false;
  if (!ChecksumHolds(bytes)) return false;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t body = bytes.size() - kChecksumSize;
  if (std::memcmp(p, kJournalMagic, sizeof kJournalMagic) != 0 || Get16(p + 4) != game) return false;
  const uint32_t count = Get32(p + 16);
  // The count must explain the length exactly, which also bounds the resize below: 2 news items
  // need a body of 1715 + 2 * 1597 = 4909 bytes.
  if (body != kJournalFixed + size_t{count} * NewsRecord::kSize) return false;
  j.game = game;
  j.recordedTurn = Get16(p + 6);
  j.flags = p[8];
  j.newsBase = static_cast<int32_t>(Get32(p + 12));
  DecodeRecord(p + kJournalHeader, j.registry);
  j.news.resize(count);
  for (uint32_t i = 0; i < count; ++i) DecodeRecord(p + kJournalFixed + size_t{i} * NewsRecord::kSize, j.news[i]);
  // By now j is filled even if the result is false, so a caller must go by the result and not by
  // the contents.
  return j.newsBase >= 0;
}

// The news of the journal after the records the file held before: a repeat
// after a stop cuts what the stopped attempt appended and writes it again.
// `file` (named NEWS<n>.DAT) is left open, its write-out started.
void AppendJournalNews(const GameJournal& j, SharedFile& file) {
  // Without news the file is neither created nor cut, and `file` stays unopened.
  if (j.news.empty()) return;
  record_file::OpenForWriting(file, NewsRecord::kSize, kOpenCreateKeep);
  // With a base of 40 and 3 items, a first run and a repeat both end at 43 records.
  TruncateRecords(file, j.newsBase);
  SeekRecord(file, j.newsBase);
  std::string bytes;
  for (const NewsRecord& n : j.news) PutRecord(bytes, n);
  WriteRecords(file, bytes.data(), static_cast<int64_t>(j.news.size()));
  StartCommit(file);
}

// `file` (named GAMES.DAT) is left open, its write-out started.
void RewriteRegistryRecord(const GameJournal& j, SharedFile& file) {
  record_file::OpenForWriting(file, GameRecord::kSize, kOpenExisting);
  // Game n is record n - 1: in a registry of 4 records, game 5 fails this test and nothing is
  // written.
  if (j.game - 1 < FileSizeRecords(file)) {
    SeekRecord(file, j.game - 1);
    record_file::Write(file, j.registry);
    StartCommit(file);
  } else {
    CloseShared(file);
  }
}

}  // namespace

std::string JournalFileName(int game) { return GameFileName("TURN", game, ".JNL"); }
std::string StagedPlayerFileName(int game) { return GameFileName("GAME", game, ".NEW"); }
std::string StagedAuctionFileName(int game) { return GameFileName("AUCT", game, ".NEW"); }

GameStage* StageOf(const GameContext& ctx) {
  if (ctx.stage) Invariant(ctx.stage->game == ctx.game, "a game's context holds the stage of another game");
  return ctx.stage;
}

namespace {

// What the player file holds against what the registry lists: empty, or the damage.
std::string CheckStagedPlanets(const GameStage& s, const std::string& playerName) {
  const int listed = PlanetsListed(s.registry);
  // More records than listed are accepted: 5 planets against 3 listed pass when the first 3 names
  // match in order. Slots are reported counting from 1.
  if (static_cast<int>(s.planets.size()) < listed)
    return playerName + " holds " + std::to_string(s.planets.size()) + " planets, the registry lists " +
           std::to_string(listed);
  for (int k = 0; k < listed; ++k)
    if (s.planets[static_cast<size_t>(k)].planetName != s.registry.planetNames[static_cast<size_t>(k)].view())
      return "slot " + std::to_string(k + 1) + " of " + playerName + " holds " +
             s.planets[static_cast<size_t>(k)].planetName.str() + ", the registry lists " +
             s.registry.planetNames[static_cast<size_t>(k)].str();
  return "";
}

}  // namespace

std::string OpenGameStage(GameContext& ctx, GameStage& stage) {
  // Cleared first, and the work is done in a local stage, so a returned problem leaves the context
  // without a stage and the caller's object untouched.
  ctx.stage = nullptr;
  GameStage s;
  s.game = ctx.game;
  s.registry = ReadGame(ctx);

  const std::string playerName = GamePath(ctx, PlayerFileName(ctx.game));
  std::string bytes;
  if (const int error = ReadWholeFile(playerName, bytes, s.playerFileExists)) return CannotRead(playerName, error);
  const size_t whole = bytes.size() / PlanetRecord::kSize;
  s.planets.resize(whole);
  for (size_t k = 0; k < whole; ++k)
    DecodeRecord(reinterpret_cast<const uint8_t*>(bytes.data()) + k * PlanetRecord::kSize, s.planets[k]);
  // WriteGameJournal puts these bytes back after the planets, so a partial tail survives the
  // rewrite: 400 bytes are 2 planets and a tail of 58.
  s.playerTail = bytes.substr(whole * PlanetRecord::kSize);
  if (s.playerFileExists)
    if (std::string problem = CheckStagedPlanets(s, playerName); !problem.empty()) return problem;

  const std::string attackName = GamePath(ctx, AttackFileName(ctx.game));
  if (const int error = ReadWholeFile(attackName, bytes, s.attackQueueExists)) return CannotRead(attackName, error);
  // With protectionTurns at 5, a queue without a player file is accepted on turn 4 and refused on
  // turn 5. Less than one whole attack record does not count as a queue.
  const bool resolvesAttacks = s.registry.turn >= s.registry.protectionTurns;
  if (resolvesAttacks && !s.playerFileExists && bytes.size() >= AttackRecord::kSize)
    return attackName + " holds attacks, but " + playerName + " is missing";
  // A queue above 256 KiB is not held in memory; the flag tells that case from an empty queue,
  // since attackBytes is empty in both.
  s.attackQueueKept = bytes.size() <= kRecordBlockBytes;
  if (s.attackQueueKept) s.attackBytes = std::move(bytes);

  const std::string auctionName = GamePath(ctx, AuctionFileName(ctx.game));
  if (const int error = ReadWholeFile(auctionName, s.auctionBytes, s.auctionFileExists))
    return CannotRead(auctionName, error);
  // The advance only appends to the news file: it must open (its records are
  // the compaction's to read, not the advance's).
  const std::string newsName = GamePath(ctx, NewsFileName(ctx.game));
  if (const int error = CountRecords(newsName, NewsRecord::kSize, s.newsRecordsBefore)) return CannotRead(newsName, error);
  stage = std::move(s);
  // The context points at the caller's object, which must stay in place for as long as the stage
  // is attached.
  ctx.stage = &stage;
  return "";
}

bool WriteGameJournal(GameContext& ctx, int16_t recordedTurn, GameJournal& j) {
  if (!ctx.stage) return false;
  // The stage is emptied and detached before anything is written; it is not attached again, even
  // when the result is false.
  GameStage s = std::move(*ctx.stage);
  ctx.stage = nullptr;
  j = GameJournal{};
  j.game = s.game;
  j.recordedTurn = recordedTurn;
  j.registry = s.registry;
  if (s.planetsChanged) j.flags |= kPlayersStaged;
  if (s.auctionWritten) j.flags |= kAuctionStaged;
  if (s.eraseAttackQueue) j.flags |= kEraseAttacks;
  if (s.registryChanged) j.flags |= kRegistryChanged;
  j.news = std::move(s.news);
  // Nothing to carry out, so no file is made. A changed registry record or a single news item is
  // enough to need a journal.
  if (j.flags == 0 && j.news.empty()) return false;

  // The new files and the journal are written, then synced together: all of
  // them are on the disk before the rename makes the journal count.
  SharedFile players(GamePath(ctx, StagedPlayerFileName(s.game)));
  SharedFile auction(GamePath(ctx, StagedAuctionFileName(s.game)));
  SharedFile journal(GamePath(ctx, JournalTempName(s.game)));
  if (s.planetsChanged) {
    std::string bytes;
    for (const PlanetRecord& p : s.planets) PutRecord(bytes, p);
    bytes += s.playerTail;
    players.replaces = GamePath(ctx, PlayerFileName(s.game));  // its mode is kept
    WriteStagedFile(players, bytes);
  }
  if (s.auctionWritten) {
    std::string bytes;
    PutRecord(bytes, s.auction);
    auction.replaces = GamePath(ctx, AuctionFileName(s.game));
    WriteStagedFile(auction, bytes);
  }
  // This is the count taken when the stage was opened. News appended by anyone else since then
  // would be cut off when the journal is applied.
  j.newsBase = static_cast<int32_t>(s.newsRecordsBefore);
  WriteStagedFile(journal, EncodeJournal(j));
  SyncAndClose({&players, &auction, &journal});
  const std::string journalName = GamePath(ctx, JournalFileName(s.game));
  // Until this rename ReadGameJournal finds no new journal, since it looks only for the .JNL name.
  // Renaming before the sync could commit to staged files that are not yet on the disk.
  RenameFile(journal.name, journalName);
  SyncDirectory(journalName);
  return true;
}

JournalState ReadGameJournal(const GameContext& ctx, GameJournal& journal) {
  std::string bytes;
  bool exists = false;
  // A read error counts as damage and not as absence, so a turn already committed is not mistaken
  // for one that never was.
  if (ReadWholeFile(GamePath(ctx, JournalFileName(ctx.game)), bytes, exists) != 0) return JournalState::Damaged;
  if (!exists) return JournalState::None;
  return DecodeJournal(bytes, ctx.game, journal) ? JournalState::Valid : JournalState::Damaged;
}

void ApplyGameJournal(const GameContext& ctx, const GameJournal& j, SharedFile* alsoSync) {
  const std::string playerName = GamePath(ctx, PlayerFileName(j.game));
  // On a repeat the staged file may already have its final name, so a missing one is passed over.
  if (j.flags & kPlayersStaged) RenameFileIfPresent(GamePath(ctx, StagedPlayerFileName(j.game)), playerName);
  if (j.flags & kAuctionStaged)
    RenameFileIfPresent(GamePath(ctx, StagedAuctionFileName(j.game)), GamePath(ctx, AuctionFileName(j.game)));
  SharedFile news(GamePath(ctx, NewsFileName(j.game)));
  SharedFile registry(GamePath(ctx, kGamesFileName));
  AppendJournalNews(j, news);
  if (j.flags & kEraseAttacks) EraseFileIfPresent(GamePath(ctx, AttackFileName(j.game)));
  if (j.flags & kRegistryChanged) RewriteRegistryRecord(j, registry);
  // All of it on the disk before the journal may go: the renames and the
  // erasure (the directory), then the files, their write-outs started.
  if (j.flags & (kPlayersStaged | kAuctionStaged | kEraseAttacks)) SyncDirectory(playerName);
  // An unopened file fills the third place when the caller has none to sync along.
  SharedFile none;
  SyncAndClose({&news, &registry, alsoSync ? alsoSync : &none});
}

// Must follow a completed ApplyGameJournal: the journal is the only record of the steps still to
// do. The directory sync keeps an erased journal from returning after a crash and being applied
// over later changes.
void RemoveGameJournal(const GameContext& ctx) {
  const std::string journalName = GamePath(ctx, JournalFileName(ctx.game));
  EraseFileIfPresent(journalName);
  SyncDirectory(journalName);
}

bool GameJournalPending(const GameContext& ctx) {
  // Looks only at the name, so a damaged journal counts as pending too.
  return platform::PathExists(GamePath(ctx, JournalFileName(ctx.game)));
}

// Must not run while a committed journal waits: its .NEW files are still needed, and
// ApplyGameJournal would pass over their absence and keep the old planets beside the new registry
// record.
void RemoveStagedLeftovers(const GameContext& ctx) {
  // Usually none is there: one look each, no removal tried.
  for (const std::string& name : {JournalTempName(ctx.game), StagedPlayerFileName(ctx.game), StagedAuctionFileName(ctx.game)})
    if (const std::string path = GamePath(ctx, name); platform::PathExists(path)) EraseFile(path);
}
