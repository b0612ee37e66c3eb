// A game's advance made all at once. The turn processor opens a stage for a
// game under the game's lock: everything the advance needs is read and checked
// first; while the stage is open (ctx.stage of the game's context) the data
// layer's operations on that context work on the stage in memory instead:
//
//   GAME<n>.DAT    ReadPlanetRecord, WritePlanetRecord, PlanetRecordCount
//   NEWS<n>.DAT    AppendNewsRecord
//   AUCT<n>.DAT    WriteAuction; AuctionExists and TryReadAuction give the file
//                  as it was read when the stage opened (unchanged until the end)
//   GAMES.DAT      ReadGame and RewriteGame of game n
//   ATTACK<n>.DAT  ReadAndClearAttacks reads the queue read when the stage
//                  opened (up to a block; a longer one from the file), the
//                  erasure goes with the commit
//   GAME<n>.DAT    PlayerFileExists
//
// The commit writes the new player file and auction beside the old ones
// (GAME<n>.NEW, AUCT<n>.NEW), syncs them, then writes the game's journal
// TURN<n>.JNL (through TURN<n>.TMP, synced and renamed: it appears whole or not
// at all). The journal is the commit point; applying it renames the new files
// over the old, appends the news, erases the attack queue and rewrites the
// registry record, each step safe to repeat. A run stopped before the journal
// leaves the old files (and leftovers the next run removes); one stopped after
// it leaves a journal the next run applies before it touches the game.
//
// Journal layout (little-endian): "VTJ1"; int16 game; int16 the turn recorded
// for the run's transaction expiry; uint8 flags (1 player file staged, 2
// auction staged, 4 erase the attack queue, 8 registry record); 3 zero bytes;
// int32 whole records of NEWS<n>.DAT before the append; int32 news count; the
// GameRecord; the news records; uint32 FNV-1a checksum of every byte before it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/game_context.h"
#include "data/records.h"
#include "runtime/shared_files.h"

struct GameStage {
  int game = 0;
  GameRecord registry;  // as read under the lock, then as RewriteGame left it
  bool registryChanged = false;
  bool playerFileExists = false;
  std::vector<PlanetRecord> planets;  // every whole record of GAME<n>.DAT
  std::string playerTail;             // bytes after the last whole record, kept as they are
  bool planetsChanged = false;
  int64_t newsRecordsBefore = 0;  // whole records of NEWS<n>.DAT when the stage opened
  std::vector<NewsRecord> news;  // items appended by the advance, in order
  bool auctionFileExists = false;
  std::string auctionBytes;  // AUCT<n>.DAT as it was read
  bool attackQueueExists = false;
  std::string attackBytes;   // ATTACK<n>.DAT as it was read, when it fits a block
  bool attackQueueKept = false;
  bool auctionWritten = false;
  AuctionRecord auction;
  bool eraseAttackQueue = false;
};

// The stage open in the context, or nullptr.
GameStage* StageOf(const GameContext& ctx);

// Reads and checks what the advance of the context's game needs into `stage`
// and opens it (ctx.stage). Returns an empty text, or the damage found (a file
// that cannot be read, a player file holding fewer planets than the registry
// lists or others than it names, an attack queue to resolve without a player
// file: the game is past its protection turns); then no stage is opened and
// nothing was written.
std::string OpenGameStage(GameContext& ctx, GameStage& stage);

// What a journal holds, besides the files it names.
struct GameJournal {
  int game = 0;
  int16_t recordedTurn = 1;
  uint8_t flags = 0;
  int32_t newsBase = 0;
  GameRecord registry;
  std::vector<NewsRecord> news;
};

enum class JournalState { None, Valid, Damaged };

// Writes the open stage's new files and journal into the context's directory
// (nothing at all when the stage changed nothing or none is open) and closes
// the stage. True when a journal was written; `recordedTurn` goes into it. The
// I/O error stop ends the run on a failed write.
bool WriteGameJournal(GameContext& ctx, int16_t recordedTurn, GameJournal& journal);
// Reads TURN<n>.JNL of the context's game.
JournalState ReadGameJournal(const GameContext& ctx, GameJournal& journal);
// Carries the journal out on the files of the context's directory. Safe to
// repeat after a stop anywhere. `alsoSync`, when given, is an open file synced
// and closed with the game's files (one wait for the disk, not two).
void ApplyGameJournal(const GameContext& ctx, const GameJournal& journal, SharedFile* alsoSync = nullptr);
// Removes TURN<n>.JNL once it was carried out.
void RemoveGameJournal(const GameContext& ctx);
// Whether TURN<n>.JNL exists (an advance committed but not yet carried out).
bool GameJournalPending(const GameContext& ctx);
// Removes what a stop before the commit left behind (new files, a journal
// being written); the old files stay as they are.
void RemoveStagedLeftovers(const GameContext& ctx);

std::string JournalFileName(int game);
std::string StagedPlayerFileName(int game);
std::string StagedAuctionFileName(int game);
