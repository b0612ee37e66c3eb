/*
 * Checks the tables of record fields against the record encoders. A record is filled and encoded
 * into raw bytes, and a field looked up by name in its layout is then read or overwritten at the
 * offset the table gives. For the mends, an unsound value is stored first, MendedValue picks the
 * replacement from those bytes, and the result goes into a copy so that the two can be compared
 * byte by byte.
 */
#include "tool/record_fields.h"

#include <gtest/gtest.h>

#include "data/records.h"
#include "tool/raw_records.h"

namespace {

using tool::RawRecord;

// The buffer gets the record's full size first, because EncodeRecord is handed a bare pointer and
// no length.
template <class R>
RawRecord Stored(const R& record) {
  RawRecord bytes(R::kSize);
  EncodeRecord(record, bytes.data());
  return bytes;
}

// A name missing from the layout fails the test with that name and yields 0, so the null pointer
// is not followed and the remaining checks still run.
int64_t Number(const RecordLayout& layout, const RawRecord& bytes, std::string_view name) {
  const FieldSpec* f = FindField(layout, name);
  EXPECT_NE(f, nullptr) << name;
  return f ? FieldNumber(bytes, *f) : 0;
}

// The table's offsets read what the record encoders write, field by field.
TEST(RecordFields, ReadWhatTheEncodersWrite) {
  PlanetRecord p;
  p.planetName = "Terra";
  p.population = 123456;
  p.loan = -7;
  p.taxRate = 42;
  p.locationY = 33;
  // 200 does not fit a signed byte: read with a sign, that byte would give -56.
  p.manufacturingTech = 200;
  p.newNewsFlag = 1;
  const RawRecord planet = Stored(p);
  const RecordLayout& pl = PlanetLayout();
  EXPECT_EQ(FieldText(planet, *FindField(pl, "planetName")), "Terra");
  EXPECT_EQ(Number(pl, planet, "population"), 123456);
  EXPECT_EQ(Number(pl, planet, "loan"), -7);
  EXPECT_EQ(Number(pl, planet, "taxRate"), 42);
  EXPECT_EQ(Number(pl, planet, "locationY"), 33);
  EXPECT_EQ(Number(pl, planet, "manufacturingTech"), 200);
  EXPECT_EQ(Number(pl, planet, "newNewsFlag"), 1);

  GameRecord g;
  g.minPlayers = 7;
  g.playerCount = 2;
  g.aliases[1] = "Second";
  g.reservedSlots[0] = 1;
  const RawRecord game = Stored(g);
  const RecordLayout games = GameLayout();
  EXPECT_EQ(Number(games, game, "minPlayers"), 7);
  // Names in the table count from 1, so aliases[2] is the element set above at index 1.
  EXPECT_EQ(FieldText(game, *FindField(games, "aliases[2]")), "Second");
  EXPECT_EQ(Number(games, game, "state"), 1);

  TransactionRecord t;
  t.receiveGoods.ipbms = 5;
  t.receiveGoods.abms = 6;
  t.cost = 300;
  const RawRecord offer = Stored(t);
  EXPECT_EQ(Number(TransactionLayout(), offer, "receiveGoods.ipbms"), 5);
  EXPECT_EQ(Number(TransactionLayout(), offer, "receiveGoods.abms"), 6);
  EXPECT_EQ(Number(TransactionLayout(), offer, "cost"), 300);

  for (const RecordLayout& l : {GameLayout(), PlanetLayout(), MessageLayout(), NewsLayout(), TransactionLayout(),
                                AttackLayout(), AuctionLayout()})
    for (const FieldSpec& f : l.fields) {
      // A string takes a length byte besides its capacity, so capacity 20 means 21 bytes. A field
      // may end exactly at the record's end but not past it.
      const size_t width = f.kind == FieldKind::I32 ? 4 : f.kind == FieldKind::I16 ? 2
                           : f.kind == FieldKind::PString ? static_cast<size_t>(f.capacity) + 1 : 1;
      EXPECT_LE(f.offset + width, l.size) << l.kind << " " << f.name;
    }
}

// A mend touches only the bytes of its field and gives a value in range.
TEST(RecordFields, MendsStayInsideTheField) {
  // Numbers too high come down to the top of the range and numbers too low go up to its bottom:
  // taxRate 150 gives 99, locationX 0 gives 1.
  struct Case {
    const char* field;
    int64_t stored, mended;
  } cases[] = {
      {"taxRate", 150, 99},  {"armyLevel", -5, 0},     {"loan", -100, 0},
      {"locationX", 0, 1},   {"newMessagesFlag", 9, 1}, {"draftRate", -1, 0},
  };
  for (const Case& c : cases) {
    PlanetRecord p;
    p.planetName = "Terra";
    p.locationX = p.locationY = 5;
    RawRecord bytes = Stored(p);
    const RecordLayout planets = PlanetLayout();
    const FieldSpec& f = *FindField(planets, c.field);
    StoreFieldNumber(bytes, f, c.stored);
    // Each case must start out unsound, or the mend below would prove nothing.
    ASSERT_FALSE(FieldSound(bytes, f)) << c.field;
    RawRecord mended = bytes;
    StoreFieldNumber(mended, f, MendedValue(bytes, f));
    EXPECT_EQ(FieldNumber(mended, f), c.mended) << c.field;
    EXPECT_TRUE(FieldSound(mended, f)) << c.field;
    size_t differing = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
      if (bytes[i] != mended[i]) {
        ++differing;
        EXPECT_GE(i, f.offset) << c.field;
        EXPECT_LT(i, f.offset + 4) << c.field;
      }
    EXPECT_GT(differing, 0u) << c.field;
  }
  // An unknown season state reads as open: that is what a repair writes.
  RawRecord game = Stored(GameRecord{});
  const RecordLayout games = GameLayout();
  const FieldSpec& state = *FindField(games, "state");
  StoreFieldNumber(game, state, 200);
  EXPECT_EQ(MendedValue(game, state), 0);
  // A length byte past the capacity is cut to it.
  const RecordLayout planets = PlanetLayout();
  const FieldSpec& alias = *FindField(planets, "leaderAlias");
  RawRecord planet = Stored(PlanetRecord{});
  // The byte at a string's offset is its length. 60 exceeds the 20 this field holds, and the
  // mended value is the new length.
  planet[alias.offset] = 60;
  EXPECT_FALSE(FieldSound(planet, alias));
  EXPECT_EQ(MendedValue(planet, alias), 20);
}

}  // namespace

namespace {

// Contentment below 0 is a state of play (a tax of 99 % takes it there, and so
// do covert attempts), not damage for check to report or repair to change.
TEST(RecordFields, ContentmentBelowZeroIsSound) {
  const RecordLayout planets = PlanetLayout();
  const FieldSpec& f = *FindField(planets, "contentment");
  // The last two values are the ends of the signed 16-bit range.
  for (const int64_t value : {-61, -32768, 32767}) {
    PlanetRecord p;
    p.planetName = "Terra";
    RawRecord bytes = Stored(p);
    StoreFieldNumber(bytes, f, value);
    EXPECT_TRUE(FieldSound(bytes, f)) << value;
  }
}

}  // namespace
