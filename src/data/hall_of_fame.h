// The hall of fame: the final standings of every finished game, kept in three
// files beside the bulletins. HALLFAME.JSON is the list itself (one object per
// game, oldest first); HALLFAME.TXT (plain ASCII), HALLFAME.ANS (code page
// 437 with ANSI colours) and the web page HALLFAME.HTML are made again from it
// at every addition, so they always agree. Each is written to a temporary name and renamed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/bulletin_text.h"
#include "data/records.h"
#include "data/standings.h"

constexpr std::string_view kHallOfFameJson = "HALLFAME.JSON";
constexpr std::string_view kHallOfFameText = "HALLFAME.TXT";
constexpr std::string_view kHallOfFameAnsi = "HALLFAME.ANS";
constexpr std::string_view kHallOfFameHtml = "HALLFAME.HTML";
// Held (an OFD lock on an empty file) while the list is read and replaced.
constexpr std::string_view kHallOfFameLock = "HALLFAME.LCK";

// One game's place in the hall of fame. Names are code page 437.
struct HallOfFameEntry {
  int game = 0;
  std::string name;
  int32_t startDate = 0;  // yyyymmdd, 0 unknown
  int32_t endDate = 0;    // yyyymmdd, 0 unknown
  int turn = 0;
  int lastTurn = 0;
  std::vector<RankRow> ranking;  // rank order: the first is the winner
};

HallOfFameEntry HallOfFameEntryOf(int game, const GameRecord& record, const std::vector<Standing>& standings);

// HALLFAME.JSON could not be read as a list: nothing is written over it.
constexpr int kHallOfFameDamaged = -1;
std::string HallOfFameErrorText(int error);

struct HallOfFameResult {
  int error = 0;       // 0, kHallOfFameDamaged or a run-time error number
  bool added = false;  // false when the game was there already (or on an error)
};

// Whether the hall of fame holds this game already: the same game number, name
// and start date. A missing or damaged list holds nothing.
// (Only the tests ask: they check what the list holds by the rule
// AppendHallOfFame applies.)
bool InHallOfFame(int game, const GameRecord& record, const std::string& directory);

// Adds the game's final standings unless it is there already, and writes the
// three files again.
// `directory`: the bulletins' (BulletinDirectory).
HallOfFameResult AppendHallOfFame(int game, const GameRecord& record, const std::vector<Standing>& standings,
                                  const std::string& directory);

// The entries HALLFAME.JSON holds (none when it does not exist yet). Returns 0,
// kHallOfFameDamaged or a run-time error number.
int ReadHallOfFame(const std::string& directory, std::vector<HallOfFameEntry>& entries);
// The two text forms of a list.
std::string HallOfFameFile(const std::vector<HallOfFameEntry>& entries, TextStyle style);
// Its web page.
std::string HallOfFameHtml(const std::vector<HallOfFameEntry>& entries);
// Writes HALLFAME.HTML again from the list as it stands (under the list's
// lock); a missing list gives the page of an empty hall. Returns 0,
// kHallOfFameDamaged or a run-time error number.
int WriteHallOfFamePage(const std::string& directory);
