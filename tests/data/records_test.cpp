// The stored form of every record, checked against bytes laid out here from the
// documented offsets (never from the code under test).
#include "data/records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// A record image written field by field at explicit offsets.
struct Image {
  std::vector<uint8_t> b;
  // A fill other than zero stands in for leftover bytes in places the test does not set.
  explicit Image(size_t size, uint8_t fill = 0) : b(size, fill) {}
  // The setters return the image so that calls can be chained. They write through at(), so an
  // offset outside the record throws instead of damaging memory.
  Image& u8(size_t at, uint8_t v) {
    b.at(at) = v;
    return *this;
  }
  // Stores the low byte first. The cast to unsigned gives negative values their two's complement
  // form: -22 becomes 0xFFEA and is stored as EA FF.
  Image& i16(size_t at, int v) {
    const auto u = static_cast<uint16_t>(v);
    b.at(at) = u & 0xFF;
    b.at(at + 1) = u >> 8;
    return *this;
  }
  // Takes 64 bits and keeps the low 32, low byte first, so -4 is stored as FC FF FF FF.
  Image& i32(size_t at, int64_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) b.at(at + i) = (u >> (8 * i)) & 0xFF;
    return *this;
  }
  // A PString of the given capacity: length byte, text, zero bytes after it.
  Image& str(size_t at, size_t capacity, const std::string& text) {
    // The length byte is written as given, even for a text longer than the capacity, while the
    // loop below copies at most capacity bytes. Callers keep the text within capacity and damage
    // the length byte separately with u8.
    b.at(at) = static_cast<uint8_t>(text.size());
    for (size_t i = 0; i < capacity; ++i) b.at(at + 1 + i) = i < text.size() ? text[i] : 0;
    return *this;
  }
};

// The buffer starts as 0xEE, not zero, so a byte the encoder leaves unwritten differs from an
// image that holds another value there.
template <class R>
std::vector<uint8_t> Encoded(const R& r) {
  std::vector<uint8_t> out(R::kSize, 0xEE);
  EncodeRecord(r, out.data());
  return out;
}

template <class R>
R Decoded(const std::vector<uint8_t>& bytes) {
  // The decoder gets only a pointer and cannot see the length, so an image of the wrong size has
  // to be noticed here.
  EXPECT_EQ(bytes.size(), R::kSize);
  R r;
  DecodeRecord(bytes.data(), r);
  return r;
}

// Random bytes with every PString length byte inside its capacity decode and
// encode back to the same bytes: no byte of the record is dropped or moved.
struct StringField {
  // Place of a string's length byte and the longest text it may announce. The text itself starts
  // one byte later.
  size_t at, capacity;
};
// Needs the place of every string in the record, because a random length byte above its capacity
// would be cut on decoding and the bytes would no longer match. Bytes after a text stay random, so
// the round trip also proves that decoding keeps them. A record with further limits on its fields
// passes fixUp to bring the image within them.
template <class R>
void ExpectRandomImagesRoundTrip(const std::vector<StringField>& strings,
                                 void (*fixUp)(Image&) = nullptr) {
  // A fixed seed gives the same images on every run, so a failing round can be repeated.
  std::mt19937 gen(7);
  for (int round = 0; round < 50; ++round) {
    Image img(R::kSize);
    for (auto& byte : img.b) byte = static_cast<uint8_t>(gen());
    // The remainder gives lengths from 0 up to and including the capacity, so empty and full
    // strings are both possible.
    for (const auto& s : strings) img.b[s.at] = static_cast<uint8_t>(gen() % (s.capacity + 1));
    // Runs after the random fill, which would otherwise overwrite its correction.
    if (fixUp) fixUp(img);
    ASSERT_EQ(Encoded(Decoded<R>(img.b)), img.b) << "round " << round;
  }
}

// Files are addressed by record number times record size, so a changed size would shift every
// record after the first in existing files.
TEST(RecordSizes, AreTheStoredSizes) {
  EXPECT_EQ(PlanetRecord::kSize, 171u);
  EXPECT_EQ(GameRecord::kSize, 1695u);
  EXPECT_EQ(MessageRecord::kSize, 772u);
  EXPECT_EQ(NewsRecord::kSize, 1597u);
  EXPECT_EQ(TradeGoods::kSize, 36u);
  EXPECT_EQ(TransactionRecord::kSize, 120u);
  EXPECT_EQ(AttackRecord::kSize, 55u);
  EXPECT_EQ(AuctionRecord::kSize, 14u);
}

TEST(PlanetRecordLayout, GoldenBytes) {
  Image img(171);
  // Each string takes its capacity plus a length byte: 0 to 20, 21 to 60 and 61 to 81, which puts
  // the first number at 82.
  img.str(0, 20, "Zorg").str(21, 39, "John Smith").str(61, 20, "Arrakis");
  // Neighbouring fields get different values, so two fields swapped in the decoder show up.
  // Negative ones check that the sign survives.
  img.i32(82, 100001).i32(86, 100002).i32(90, 100003).i32(94, -4);
  img.i32(98, 0x12345678).i32(102, 6);
  img.i16(106, 7).i16(108, 8).i16(110, 9).i16(112, 10).i16(114, 11);
  img.i32(116, -2000000000).i32(120, 5000).i32(124, 13).i32(128, 14).i32(132, 15).i32(136, 16);
  img.i16(140, 17).i16(142, 100).i16(144, 19).i16(146, 20).i16(148, 21).i16(150, -22);
  img.i16(152, 50).i16(154, 99).i16(156, 25).i16(158, 1).i16(160, 50);
  img.u8(162, 3).u8(163, 18).u8(164, 4).u8(165, 5).u8(166, 2);
  img.u8(167, 1).u8(168, 0xAB).u8(169, 1).u8(170, 1);

  const auto p = Decoded<PlanetRecord>(img.b);
  EXPECT_EQ(p.leaderAlias, "Zorg");
  EXPECT_EQ(p.userName, "John Smith");
  EXPECT_EQ(p.planetName, "Arrakis");
  EXPECT_EQ(p.oil, 100001);
  EXPECT_EQ(p.ore, 100002);
  EXPECT_EQ(p.exotics, 100003);
  EXPECT_EQ(p.food, -4);
  EXPECT_EQ(p.techPoints, 0x12345678);
  EXPECT_EQ(p.electronics, 6);
  EXPECT_EQ(p.oilRigs, 7);
  EXPECT_EQ(p.exoticMines, 8);
  EXPECT_EQ(p.oreMines, 9);
  EXPECT_EQ(p.foodPlants, 10);
  EXPECT_EQ(p.scienceLabs, 11);
  EXPECT_EQ(p.credits, -2000000000);
  EXPECT_EQ(p.population, 5000);
  EXPECT_EQ(p.popInRoute, 13);
  EXPECT_EQ(p.loan, 14);
  EXPECT_EQ(p.diseasedPop, 15);
  EXPECT_EQ(p.troops, 16);
  EXPECT_EQ(p.satellites, 17);
  EXPECT_EQ(p.armyLevel, 100);
  EXPECT_EQ(p.lastTurn, 19);
  EXPECT_EQ(p.atts, 20);
  EXPECT_EQ(p.abms, 21);
  EXPECT_EQ(p.ipbms, -22);
  EXPECT_EQ(p.contentment, 50);
  EXPECT_EQ(p.taxRate, 99);
  EXPECT_EQ(p.draftRate, 25);
  EXPECT_EQ(p.locationX, 1);
  EXPECT_EQ(p.locationY, 50);
  EXPECT_EQ(p.generalTech, 3);
  EXPECT_EQ(p.militaryTech, 18);
  EXPECT_EQ(p.medicalTech, 4);
  EXPECT_EQ(p.manufacturingTech, 5);
  EXPECT_EQ(p.majorResource, 2);
  EXPECT_EQ(p.newTransactionsFlag, 1);
  EXPECT_EQ(p.reserved168, 0xAB);
  EXPECT_EQ(p.newMessagesFlag, 1);
  EXPECT_EQ(p.newNewsFlag, 1);
  // Encoding is compared with the image laid out by hand, so a mistake made alike in decoder and
  // encoder cannot cancel itself out.
  EXPECT_EQ(Encoded(p), img.b);
}

TEST(PlanetRecordLayout, RandomImagesRoundTrip) {
  ExpectRandomImagesRoundTrip<PlanetRecord>({{0, 20}, {21, 39}, {61, 20}});
}

TEST(GameRecordLayout, GoldenBytes) {
  Image img(1695);
  img.str(0, 20, "Galaxy One").i32(21, 10000).i16(25, 20).i16(27, 1).i16(29, 40);
  img.i16(31, 3).i16(33, 6);
  // Four lists of 20 entries follow one another, not one block per player. User names take 40
  // bytes each and end at 835, planet names take 21 and end at 1255, aliases take 21 and end at
  // 1675, and the last 20 single bytes fill the record to 1695.
  for (int i = 0; i < 20; ++i) {
    img.str(35 + 40 * i, 39, "user" + std::to_string(i + 1));
    img.str(835 + 21 * i, 20, "planet" + std::to_string(i + 1));
    img.str(1255 + 21 * i, 20, "alias" + std::to_string(i + 1));
    img.u8(1675 + i, static_cast<uint8_t>(i + 100));
  }
  const auto g = Decoded<GameRecord>(img.b);
  EXPECT_EQ(g.gameName, "Galaxy One");
  EXPECT_EQ(g.startingCredits, 10000);
  EXPECT_EQ(g.protectionTurns, 20);
  EXPECT_EQ(g.turn, 1);
  EXPECT_EQ(g.lastTurnOfGame, 40);
  EXPECT_EQ(g.playerCount, 3);
  EXPECT_EQ(g.minPlayers, 6);
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g.userNames[i], "user" + std::to_string(i + 1));
    EXPECT_EQ(g.planetNames[i], "planet" + std::to_string(i + 1));
    EXPECT_EQ(g.aliases[i], "alias" + std::to_string(i + 1));
    EXPECT_EQ(g.reservedSlots[i], i + 100);
  }
  EXPECT_EQ(Encoded(g), img.b);
}

// Lists the game name and the three strings of each of the 20 entries, 61 in all. Entries past the
// player count are included, since they are decoded too.
std::vector<StringField> GameStrings() {
  std::vector<StringField> s{{0, 20}};
  for (size_t i = 0; i < 20; ++i) {
    s.push_back({35 + 40 * i, 39});
    s.push_back({835 + 21 * i, 20});
    s.push_back({1255 + 21 * i, 20});
  }
  return s;
}

TEST(GameRecordLayout, RandomImagesRoundTrip) {
  ExpectRandomImagesRoundTrip<GameRecord>(GameStrings(), [](Image& img) {
    // Gives a count from 0 to 20 and clears the high byte. A count outside that range is changed
    // on decoding, so the image would not come back the same.
    img.i16(31, img.b[31] % 21);  // a sound player count
  });
}

// The count is read as signed and held between 0 and 20, the length of the lists: 21 and 32767
// become 20, and -1 becomes 0. Loops over the lists can then rely on a decoded count.
TEST(GameRecordLayout, DamagedPlayerCountIsCutToTheLists) {
  const struct {
    int stored, read;
  } cases[] = {{0, 0}, {20, 20}, {21, 20}, {32767, 20}, {-1, 0}, {-32768, 0}};
  for (const auto& c : cases) {
    Image img(1695);
    img.i16(31, c.stored);
    const auto g = Decoded<GameRecord>(img.b);
    EXPECT_EQ(g.playerCount, c.read) << c.stored;
    EXPECT_EQ(PlanetsListed(g), c.read) << c.stored;
  }
  GameRecord g;
  // Decoding is not the only way a count gets in, so PlanetsListed has to apply the upper limit
  // itself.
  g.playerCount = 99;  // set in memory, never decoded
  EXPECT_EQ(PlanetsListed(g), 20);
}

TEST(MessageRecordLayout, GoldenBytes) {
  Image img(772);
  img.str(0, 25, "Arrakis").str(26, 25, "Caladan");
  // Bytes without a use still get distinct values, because a record that is read and written back
  // has to keep them.
  for (int i = 0; i < 26; ++i) img.u8(52 + i, static_cast<uint8_t>(0xC0 + i));
  img.i16(78, 12).u8(80, 1).u8(81, 0x5A);
  // A line takes 46 bytes, a length byte and 45 of text. The fifteenth starts at 82 + 46 * 14 =
  // 726 and ends at 772, the record size.
  for (int k = 1; k <= 15; ++k) img.str(82 + 46 * (k - 1), 45, "line " + std::to_string(k));
  // Replaces the short text the loop just wrote, so the last line reaches the record's final byte.
  img.str(82 + 46 * 14, 45, std::string(45, 'x'));  // a full last line
  const auto m = Decoded<MessageRecord>(img.b);
  EXPECT_EQ(m.fromPlanet, "Arrakis");
  EXPECT_EQ(m.toPlanet, "Caladan");
  EXPECT_EQ(m.unused52[0], 0xC0);
  EXPECT_EQ(m.unused52[25], 0xC0 + 25);
  EXPECT_EQ(m.sentTurn, 12);
  EXPECT_EQ(m.toAll, 1);
  EXPECT_EQ(m.unused81, 0x5A);
  for (int k = 1; k <= 14; ++k) EXPECT_EQ(m.lines[k - 1], "line " + std::to_string(k));
  EXPECT_EQ(m.lines[14], std::string(45, 'x'));
  EXPECT_EQ(Encoded(m), img.b);
}

TEST(MessageRecordLayout, RandomImagesRoundTrip) {
  std::vector<StringField> s{{0, 25}, {26, 25}};
  for (size_t k = 0; k < 15; ++k) s.push_back({82 + 46 * k, 45});
  ExpectRandomImagesRoundTrip<MessageRecord>(s);
}

TEST(NewsRecordLayout, GoldenBytes) {
  Image img(1597);
  // The header matches a message's up to the turn at 78, but the lines are longer: 101 bytes each,
  // so the fifteenth starts at 1496 and ends at 1597.
  img.str(0, 25, "Arrakis").str(26, 25, "DEL").i16(78, -3).u8(80, 7).u8(81, 8);
  for (int k = 1; k <= 15; ++k)
    img.str(82 + 101 * (k - 1), 100, "\x1b[1;37mnews " + std::to_string(k));
  img.str(82 + 101 * 14, 100, std::string(100, 'n'));
  const auto n = Decoded<NewsRecord>(img.b);
  EXPECT_EQ(n.fromPlanet, "Arrakis");
  // A deleted item is marked by its addressee, so the marker must match the stored text exactly.
  EXPECT_EQ(n.toPlanet, kDeletedMarker);
  EXPECT_EQ(n.sentTurn, -3);
  EXPECT_EQ(n.unused80[0], 7);
  EXPECT_EQ(n.unused80[1], 8);
  for (int k = 1; k <= 14; ++k) EXPECT_EQ(n.lines[k - 1], "\x1b[1;37mnews " + std::to_string(k));
  EXPECT_EQ(n.lines[14], std::string(100, 'n'));
  EXPECT_EQ(Encoded(n), img.b);
}

TEST(NewsRecordLayout, RandomImagesRoundTrip) {
  std::vector<StringField> s{{0, 25}, {26, 25}};
  for (size_t k = 0; k < 15; ++k) s.push_back({82 + 101 * k, 100});
  ExpectRandomImagesRoundTrip<NewsRecord>(s);
}

// The addressee read from the bytes alone is the one the full decode gives,
// for both record kinds, whatever the rest of the record holds.
TEST(MailAndNewsLayout, AddresseeFromTheBytesAlone) {
  for (size_t size : {kMessageRecordSize, kNewsRecordSize}) {
    for (const std::string& to : {std::string("DEL"), std::string("Arrakis"), std::string(25, 'x'), std::string()}) {
      // The filler 0xA5 also lands in the length bytes of the lines, where 165 is above either
      // capacity. The addressee must come out right even from such a record.
      Image img(size, 0xA5);
      img.str(0, 25, "DEL").str(26, 25, to);
      EXPECT_EQ(AddresseeOf(img.b.data()).str(), to) << "record size " << size;
      const PString<25> decoded = size == kMessageRecordSize ? Decoded<MessageRecord>(img.b).toPlanet
                                                             : Decoded<NewsRecord>(img.b).toPlanet;
      EXPECT_EQ(AddresseeOf(img.b.data()).str(), decoded.str());
    }
  }
}

TEST(TransactionRecordLayout, GoldenBytes) {
  Image img(120);
  img.str(0, 20, "Arrakis").str(21, 20, "Caladan").u8(42, 1).u8(43, 0).i16(44, 9).i16(46, 690);
  // sendGoods at 48, receiveGoods at 84: oil ore exotics food troops atts ipbms abms credits.
  for (int i = 0; i < 9; ++i) {
    // The two groups of nine 4-byte amounts meet at 84 and end at 120. One group counts up from 10
    // and the other down from -20, so a value read from the wrong group or place shows.
    img.i32(48 + 4 * i, 10 + i);
    img.i32(84 + 4 * i, -(20 + i));
  }
  const auto t = Decoded<TransactionRecord>(img.b);
  EXPECT_EQ(t.fromPlanet, "Arrakis");
  EXPECT_EQ(t.toPlanet, "Caladan");
  EXPECT_EQ(t.held, 1);
  EXPECT_EQ(t.done, 0);
  EXPECT_EQ(t.validUntilTurn, 9);
  EXPECT_EQ(t.cost, 690);
  const TradeGoods& s = t.sendGoods;
  EXPECT_EQ(s.oil, 10);
  EXPECT_EQ(s.ore, 11);
  EXPECT_EQ(s.exotics, 12);
  EXPECT_EQ(s.food, 13);
  EXPECT_EQ(s.troops, 14);
  EXPECT_EQ(s.atts, 15);
  // Here ipbms comes before abms, the reverse of their order in PlanetRecord.
  EXPECT_EQ(s.ipbms, 16);
  EXPECT_EQ(s.abms, 17);
  EXPECT_EQ(s.credits, 18);
  const TradeGoods& r = t.receiveGoods;
  EXPECT_EQ(r.oil, -20);
  EXPECT_EQ(r.ipbms, -26);
  EXPECT_EQ(r.abms, -27);
  EXPECT_EQ(r.credits, -28);
  EXPECT_EQ(Encoded(t), img.b);
}

TEST(TransactionRecordLayout, RandomImagesRoundTrip) {
  ExpectRandomImagesRoundTrip<TransactionRecord>({{0, 20}, {21, 20}});
}

TEST(AttackRecordLayout, GoldenBytes) {
  Image img(55);
  // The one-byte kind puts the count at the odd offset 1, so the stored form has no alignment
  // padding. 300 is stored as 2C 01.
  img.u8(0, 'T').i16(1, 300).str(3, 25, "Caladan").str(29, 25, "Arrakis");
  const auto a = Decoded<AttackRecord>(img.b);
  EXPECT_EQ(a.kind, kAttackLanding);
  EXPECT_EQ(a.count, 300);
  EXPECT_EQ(a.targetName, "Caladan");
  EXPECT_EQ(a.attackerName, "Arrakis");
  EXPECT_EQ(Encoded(a), img.b);
  ExpectRandomImagesRoundTrip<AttackRecord>({{3, 25}, {29, 25}});
}

TEST(AuctionRecordLayout, GoldenBytes) {
  Image img(14);
  // The 32-bit bid starts at offset 2, directly after the 16-bit turn. Padding it to a multiple of
  // 4 would move every later field.
  img.i16(0, 2).i32(2, 70000).i16(6, 3).i16(8, 12).i16(10, 4).i16(12, 0);
  const auto a = Decoded<AuctionRecord>(img.b);
  EXPECT_EQ(a.endTurn, 2);
  EXPECT_EQ(a.highBid, 70000);
  EXPECT_EQ(a.highBidder, 3);
  EXPECT_EQ(a.item, 12);
  EXPECT_EQ(a.quantity, 4);
  EXPECT_EQ(a.reserved12, 0);
  EXPECT_EQ(Encoded(a), img.b);
  // With no strings and no fixUp, every one of the 14 bytes is fully random and must survive.
  ExpectRandomImagesRoundTrip<AuctionRecord>({});
}

TEST(StoredStrings, LengthAboveCapacityIsCutAndUnusedBytesAreZero) {
  Image img(171);
  img.str(61, 20, std::string(20, 'P'));
  img.u8(61, 255);  // damaged length byte
  // No text was written here, so the cut leaves 39 zero bytes as the name. Its size still has to
  // be 39, since the length byte decides it and not the first zero.
  img.u8(21, 200);  // userName, capacity 39
  const auto p = Decoded<PlanetRecord>(img.b);
  EXPECT_EQ(p.planetName.size(), 20u);
  EXPECT_EQ(p.planetName, std::string(20, 'P'));
  EXPECT_EQ(p.userName.size(), 39u);
  // Written back, the record carries the cut lengths and nothing else changes.
  auto out = Encoded(p);
  EXPECT_EQ(out[61], 20);
  EXPECT_EQ(out[21], 39);
  // Putting the two damaged lengths back lets a single comparison cover all the other bytes.
  out[61] = 255;
  out[21] = 200;
  EXPECT_EQ(out, img.b);

  // A record built in memory has zero bytes past every text.
  PlanetRecord fresh;
  fresh.planetName = "Dune";
  const auto bytes = Encoded(fresh);
  EXPECT_EQ(bytes[61], 4);
  EXPECT_EQ(std::string(bytes.begin() + 62, bytes.begin() + 66), "Dune");
  // The text ends at 65 and the field at 81, the byte before oil.
  for (size_t i = 66; i < 82; ++i) EXPECT_EQ(bytes[i], 0) << i;
}

// The expected names are spelled out because other numbers or spellings would miss files already
// on disk.
TEST(GameFileNames, PrefixNumberWithoutLeadingZerosExtension) {
  const struct {
    std::string name, expected;
  } cases[] = {
      {PlayerFileName(1), "GAME1.DAT"},     {PlayerFileName(12), "GAME12.DAT"},
      {GameLockFileName(3), "GAME3.USE"},   {MessageFileName(1), "COMM1.DAT"},
      {NewsFileName(12), "NEWS12.DAT"},     {TransactionFileName(15), "TRANS15.DAT"},
      {AttackFileName(2), "ATTACK2.DAT"},   {AuctionFileName(10), "AUCT10.DAT"},
      {GameFileName("X", 7, ".Y"), "X7.Y"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.name, c.expected);
  EXPECT_STREQ(kGamesFileName, "GAMES.DAT");
}

}  // namespace
