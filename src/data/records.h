// The records of the shared data files, their stored form and the per-game file
// names. Every record is encoded and decoded field by field at its offset,
// little-endian, by its field table (data/field_table.h), which holds the
// offsets; a record read and written back unchanged keeps every byte
// (also the unused ones), except where a damaged value is cut on reading:
// a PString length byte above its capacity, and a playerCount outside 0..20.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/pstring.h"

// Sizes of the stored records, in bytes.
constexpr size_t kPlanetRecordSize = 171;
constexpr size_t kGameRecordSize = 1695;
constexpr size_t kMessageRecordSize = 772;
constexpr size_t kNewsRecordSize = 1597;
constexpr size_t kTransactionRecordSize = 120;
constexpr size_t kTradeGoodsSize = 36;
constexpr size_t kAttackRecordSize = 55;
constexpr size_t kAuctionRecordSize = 14;
constexpr size_t kKeyBindingRecordSize = 187;

constexpr int kMaxPlanets = 20;  // planets of one game
constexpr int kMaxGames = 15;    // games of the registry
constexpr int kMessageLines = 15;
constexpr int kNewsLines = 15;

// The recipient name that marks a message or news record as deleted.
constexpr std::string_view kDeletedMarker = "DEL";

// One planet of a game: record k of GAME<n>.DAT is the (k+1)-th planet to join.
struct PlanetRecord {
  static constexpr size_t kSize = kPlanetRecordSize;
  PString<20> leaderAlias;
  PString<39> userName;
  PString<20> planetName;
  int32_t oil = 0;
  int32_t ore = 0;
  int32_t exotics = 0;
  int32_t food = 0;
  int32_t techPoints = 0;
  int32_t electronics = 0;
  int16_t oilRigs = 0;
  int16_t exoticMines = 0;
  int16_t oreMines = 0;
  int16_t foodPlants = 0;
  int16_t scienceLabs = 0;
  int32_t credits = 0;
  int32_t population = 0;
  int32_t popInRoute = 0;
  int32_t loan = 0;
  int32_t diseasedPop = 0;
  int32_t troops = 0;
  int16_t satellites = 0;
  int16_t armyLevel = 0;
  int16_t lastTurn = 0;
  int16_t atts = 0;
  int16_t abms = 0;
  int16_t ipbms = 0;
  int16_t contentment = 0;
  int16_t taxRate = 0;
  int16_t draftRate = 0;
  int16_t locationX = 0;
  int16_t locationY = 0;
  uint8_t generalTech = 0;
  uint8_t militaryTech = 0;
  uint8_t medicalTech = 0;
  uint8_t manufacturingTech = 0;
  uint8_t majorResource = 0;  // 0 oil, 1 ore, 2 exotics
  uint8_t newTransactionsFlag = 0;
  uint8_t reserved168 = 0;
  uint8_t newMessagesFlag = 0;
  uint8_t newNewsFlag = 0;
};

// One game of the registry: record n - 1 of GAMES.DAT is game n. The lists are
// indexed from 0 here: entry k belongs to the planet in slot k of GAME<n>.DAT
// (list position k + 1).
struct GameRecord {
  static constexpr size_t kSize = kGameRecordSize;
  PString<20> gameName;
  int32_t startingCredits = 0;
  int16_t protectionTurns = 0;
  int16_t turn = 0;
  int16_t lastTurnOfGame = 0;
  int16_t playerCount = 0;  // always 0..20 once decoded
  int16_t minPlayers = 0;
  std::array<PString<39>, kMaxPlanets> userNames;
  std::array<PString<20>, kMaxPlanets> planetNames;
  std::array<PString<20>, kMaxPlanets> aliases;
  std::array<uint8_t, kMaxPlanets> reservedSlots{};
};

// A planetary transmission in COMM<n>.DAT.
struct MessageRecord {
  static constexpr size_t kSize = kMessageRecordSize;
  PString<25> fromPlanet;
  PString<25> toPlanet;
  std::array<uint8_t, 26> unused52{};
  int16_t sentTurn = 0;
  uint8_t toAll = 0;
  uint8_t unused81 = 0;
  std::array<PString<45>, kMessageLines> lines;
};

// A news item in NEWS<n>.DAT.
struct NewsRecord {
  static constexpr size_t kSize = kNewsRecordSize;
  PString<25> fromPlanet;
  PString<25> toPlanet;
  std::array<uint8_t, 26> unused52{};
  int16_t sentTurn = 0;
  std::array<uint8_t, 2> unused80{};
  std::array<PString<100>, kNewsLines> lines;
};

// The goods of one side of a trade offer. IPBMs are stored before ABMs.
struct TradeGoods {
  static constexpr size_t kSize = kTradeGoodsSize;
  int32_t oil = 0;
  int32_t ore = 0;
  int32_t exotics = 0;
  int32_t food = 0;
  int32_t troops = 0;
  int32_t atts = 0;
  int32_t ipbms = 0;
  int32_t abms = 0;
  int32_t credits = 0;
};

// A trade offer in TRANS<n>.DAT.
struct TransactionRecord {
  static constexpr size_t kSize = kTransactionRecordSize;
  PString<20> fromPlanet;
  PString<20> toPlanet;
  uint8_t held = 0;
  uint8_t done = 0;
  int16_t validUntilTurn = 0;
  int16_t cost = 0;
  TradeGoods sendGoods;
  TradeGoods receiveGoods;
};

// A queued missile launch ('I') or troop landing ('T') in ATTACK<n>.DAT.
struct AttackRecord {
  static constexpr size_t kSize = kAttackRecordSize;
  char kind = 0;
  int16_t count = 0;
  PString<25> targetName;
  PString<25> attackerName;
};

constexpr char kAttackLaunch = 'I';
constexpr char kAttackLanding = 'T';

// The running auction of a game, the only record of AUCT<n>.DAT.
struct AuctionRecord {
  static constexpr size_t kSize = kAuctionRecordSize;
  int16_t endTurn = 0;
  int32_t highBid = 0;
  int16_t highBidder = 0;  // list position 1..20, 0 = none
  int16_t item = 0;  // 1..12
  int16_t quantity = 0;
  int16_t reserved12 = 0;
};

// One record of KEYS.DAT: the account a BBS names by a key (BBSDEV.DRP line 5)
// on a board (lines 14 and 15), bound to the name its caller plays under.
struct KeyBindingRecord {
  static constexpr size_t kSize = kKeyBindingRecordSize;
  PString<64> key;  // the key's bytes as the BBS gives them
  PString<40> bbsSoftware;  // code page 437
  PString<40> boardName;  // code page 437
  PString<39> userName;
};

// Stored form. `out` and `in` hold exactly the record's kSize bytes.
void EncodeRecord(const PlanetRecord& r, uint8_t* out);
void DecodeRecord(const uint8_t* in, PlanetRecord& r);
void EncodeRecord(const GameRecord& r, uint8_t* out);
void DecodeRecord(const uint8_t* in, GameRecord& r);
void EncodeRecord(const MessageRecord& r, uint8_t* out);
void DecodeRecord(const uint8_t* in, MessageRecord& r);
void EncodeRecord(const NewsRecord& r, uint8_t* out);
void DecodeRecord(const uint8_t* in, NewsRecord& r);
void EncodeRecord(const TradeGoods& r, uint8_t* out);
void DecodeRecord(const uint8_t* in, TradeGoods& r);
void EncodeRecord(const TransactionRecord& r, uint8_t* out);
void DecodeRecord(const uint8_t* in, TransactionRecord& r);
// The toPlanet of a stored MessageRecord or NewsRecord, read from its bytes
// alone (the compaction looks at every record for the deleted marker).
PString<25> AddresseeOf(const uint8_t* mailOrNews);
void EncodeRecord(const AttackRecord& r, uint8_t* out);
void DecodeRecord(const uint8_t* in, AttackRecord& r);
void EncodeRecord(const AuctionRecord& r, uint8_t* out);
void DecodeRecord(const uint8_t* in, AuctionRecord& r);
void EncodeRecord(const KeyBindingRecord& r, uint8_t* out);
void DecodeRecord(const uint8_t* in, KeyBindingRecord& r);

// The number of planets a game record lists, as a safe loop bound (0..20).
int PlanetsListed(const GameRecord& game);

// File names. Every per-game file is a prefix, the game number in decimal
// without leading zeros, and an extension.
constexpr const char* kGamesFileName = "GAMES.DAT";
constexpr const char* kTempFileName = "TEMP.FIL";
// The players' guide the lobby shows; its presence also marks a game
// directory that holds no game yet.
constexpr const char* kOnlineDocFileName = "ONLINE.DOC";
constexpr const char* kKeysFileName = "KEYS.DAT";
std::string GameFileName(std::string_view prefix, int game, std::string_view extension);
std::string PlayerFileName(int game);       // GAME<n>.DAT
std::string GameLockFileName(int game);     // GAME<n>.USE
std::string MessageFileName(int game);      // COMM<n>.DAT
std::string NewsFileName(int game);         // NEWS<n>.DAT
std::string TransactionFileName(int game);  // TRANS<n>.DAT
std::string AttackFileName(int game);       // ATTACK<n>.DAT
std::string AuctionFileName(int game);      // AUCT<n>.DAT
// Every data file of game n (not its lock): player, message, news,
// transaction, attack and auction file.
std::array<std::string, 6> GameDataFileNames(int game);
