// The keys of every amount dialog through the built vanto, in a remote call
// (a telnet socket handed over), where the caller's cursor keys arrive as
// escape sequences: the amount shown after each key of a table, the typed
// amount's rules, the trade grid's letters, and the few keys a large amount
// now takes.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "line_support.h"
#include "lobby/record_bytes.h"
#include "support/pty_process.h"

namespace {

using namespace lobby_e2e;

const std::string kPgUp = "\x1b[5~", kPgDn = "\x1b[6~";
const std::string kHomeKeys[] = {"\x1b[H", "\x1bOH", "\x1b[1~", "\x1b[7~"};
const std::string kEndKeys[] = {"\x1b[F", "\x1bOF", "\x1b[4~", "\x1b[8~"};
const std::string kLeft = "\x1b[D", kUp = "\x1b[A";

int Col(int x) { return x + 30; }  // content panel to screen
int Row(int y) { return y + 3; }

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  return s;
}

// Where a dialog shows its amount (content panel columns and row, the room it owns).
struct Place {
  int x, y, room;
  bool blankIsZero = false;  // the trade grid leaves an amount of 0 blank
};

class AmountKeys : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<PtyProcess> console;
  std::unique_ptr<CallerEnd> caller;

  void SetUp() override {
    std::string game = GameBytes("Andromeda", 20, 2);  // the treaty is over
    ListPlayer(game, 0, "Neo", "Terra", "Boss");
    ListPlayer(game, 1, "Other", "Mars", "Foe");
    dir.Write("GAMES.DAT", game);
    std::string terra = PlanetBytes("Neo", "Terra", "Boss", 100000);
    PutInt32(terra, 82, 500);    // oil
    PutInt32(terra, 86, 500);    // ore
    PutInt32(terra, 90, 500);    // exotics
    PutInt32(terra, 94, 1000);   // food
    PutInt32(terra, 136, 1000);  // troops
    PutInt16(terra, 142, 20);    // army level
    PutInt16(terra, 150, 50);    // ipbms
    PutInt16(terra, 154, 9);     // tax rate
    PutInt16(terra, 156, 11);    // draft rate
    PutInt16(terra, 158, 1);     // location 1,1
    PutInt16(terra, 160, 1);
    std::string mars = PlanetBytes("Other", "Mars", "Foe", 10000);
    PutInt32(mars, 82, 300);
    PutInt16(mars, 158, 4);  // location 4,5: 5 away
    PutInt16(mars, 160, 5);
    dir.Write("GAME1.DAT", terra + mars);
    // A lot of 4 IPBMs with a high bid of 500.
    std::string lot(14, '\0');
    PutInt16(lot, 0, 21);
    PutInt32(lot, 2, 500);
    PutInt16(lot, 8, 12);
    PutInt16(lot, 10, 4);
    dir.Write("AUCT1.DAT", lot);

    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    CloseOnExec(pair[0]);
    dir.Write("door32.sys", Door32(2, pair[1]));
    PtyProcess::Options options;
    options.directory = dir.path();
    options.env = {"VANTO_SEED=4711"};
    console = std::make_unique<PtyProcess>(VANTO_BIN, std::vector<std::string>{"/T:" + dir.path()}, options);
    close(pair[1]);
    caller = std::make_unique<CallerEnd>(pair[0], true);
    ASSERT_TRUE(Shows(*caller, "Do you have ANSI? (Y/n)"));
    caller->Send("\r");
    ASSERT_TRUE(Shows(*caller, "Quit Vanto"));
    caller->Send("e\r");
    ASSERT_TRUE(Shows(*caller, "Main Menu"));
  }

  void Go(const std::string& keys, std::string_view shown) {
    caller->Send(keys);
    ASSERT_TRUE(Shows(*caller, shown)) << "after " << keys;
  }

  std::string AmountAt(const Place& p) const {
    std::string v = Trimmed(caller->screen().Text(Col(p.x), Row(p.y), p.room));
    return v.empty() && p.blankIsZero ? "0" : v;
  }

  // Sends the key and waits for the amount; the failure names the key.
  ::testing::AssertionResult After(const Place& p, const std::string& key, const std::string& want) {
    caller->Send(key);
    if (caller->WaitFor([&](const ScreenModel&) { return AmountAt(p) == want; }, 3000))
      return ::testing::AssertionSuccess();
    std::string printable;
    for (char c : key) printable += c == '\x1b' ? std::string("<ESC>") : c == '\r' ? std::string("<CR>") : std::string(1, c);
    return ::testing::AssertionFailure() << "after " << printable << " the amount is \"" << AmountAt(p)
                                         << "\", not " << want << "\n"
                                         << caller->screen().Dump();
  }

  // The common table: one step, ten, back, the ends, the keypad's cursor keys,
  // a typed amount. `step` is the dialog's step, `start` its opening amount,
  // `low` and `high` its limits (the screens' own rules at them).
  void StepTable(const Place& p, int64_t start, int64_t step, int64_t low, int64_t high, int64_t typed) {
    auto s = [](int64_t v) { return std::to_string(v); };
    const int64_t up1 = std::min(start + step, high);
    EXPECT_TRUE(After(p, "6", s(up1)));
    EXPECT_TRUE(After(p, "9", s(std::min(up1 + 10 * step, high))));
    EXPECT_TRUE(After(p, "3", s(std::max(std::min(up1 + 10 * step, high) - 10 * step, low))));
    EXPECT_TRUE(After(p, "4", s(std::max(std::max(std::min(up1 + 10 * step, high) - 10 * step, low) - step, low))));
    EXPECT_TRUE(After(p, "7", s(high)));
    EXPECT_TRUE(After(p, "1", s(low)));
    EXPECT_TRUE(After(p, kPgUp, s(std::min(low + 10 * step, high))));
    EXPECT_TRUE(After(p, kPgDn, s(low)));
    for (const std::string& home : kHomeKeys) {
      EXPECT_TRUE(After(p, home, s(high)));
      EXPECT_TRUE(After(p, kEndKeys[&home - kHomeKeys], s(low)));
    }
    // No more digits are taken than the largest amount has (296 in a field of
    // at most 50 is 29).
    const std::string digits = s(typed).substr(0, s(high).size());
    EXPECT_TRUE(After(p, "=" + s(typed) + "\r", s(std::clamp<int64_t>(std::stoll(digits), low, high))));
  }
};

TEST_F(AmountKeys, EveryDialogTakesTheKeysOfTheTable) {
  // Troops: 0 to the 1000 the planet has; one troop a step.
  Go("m", "Military Menu");
  Go("s", "Do you wish to Send Troops");
  Go("y", "Troop Menu");
  Go("s", "Send How Many?");
  EXPECT_TRUE(Shows(*caller, "[9/3] Ten [7/1] Most/Least [=] Type"));
  const Place troops{32, 12, 12};
  StepTable(troops, 0, 1, 0, 1000, 296);
  EXPECT_TRUE(After(troops, "1", "0"));
  Go("\r", "Troop Menu");  // none sent
  Go("a", "Military Menu");
  // IPBMs: 0 to the 50 there are.
  Go("l", "Do you wish to Launch IPBMs");
  Go("y", "Launch Menu");
  Go("l", "Launch How Many?");
  StepTable(troops, 0, 1, 0, 50, 296);
  EXPECT_TRUE(After(troops, "1", "0"));
  Go("\r", "Launch Menu");
  Go("a", "Military Menu");
  Go("m", "Main Menu");

  // Raise contentment: one point a step, up to the 500 of each resource.
  Go("r", "Resources Menu");
  Go("r", "Raise Contentment By");
  StepTable({32, 11, 19}, 0, 1, 0, 500, 296);
  EXPECT_TRUE(After({32, 11, 19}, "1", "0"));
  Go("q", "Resources Menu");
  // Advertising: 50 credits a step, up to the 100000 credits.
  Go("i", "Spend How Much");
  StepTable({30, 13, 21}, 0, 50, 0, 100000, 296);
  EXPECT_TRUE(After({30, 13, 21}, "1", "0"));
  Go("q", "Resources Menu");
  Go("m", "Main Menu");

  // Tax and draft rates: one point a step within 0 and 99.
  Go("e", "Empire Menu");
  Go("t", "Current Tax Rate");
  StepTable({30, 13, 2}, 9, 1, 0, 99, 296);
  EXPECT_TRUE(After({30, 13, 2}, "=9\r", "9"));
  Go("q", "Empire Menu");
  Go("d", "Current Draft Rate");
  StepTable({30, 13, 2}, 11, 1, 0, 99, 5);
  EXPECT_TRUE(After({30, 13, 2}, "=11\r", "11"));
  Go("q", "Empire Menu");

  // The bank: 100 a step up to what may be borrowed (the loan limit, the loan
  // being 0).
  Go("l", "Welcome to First Universe");
  const std::string limit = Trimmed(caller->screen().Text(Col(32), Row(4), 19));
  Go("t", "Amount");
  StepTable({25, 12, 12}, 0, 100, 0, std::stoll(limit), 296);
  EXPECT_TRUE(After({25, 12, 12}, "1", "0"));
  Go("\r", "Take Out Loan");
  Go("x", "Empire Menu");

  // A bid: from the high bid of 500 in the auction's steps (50 a step from
  // 100, 100 from 1000, 500 from 10000), up to the 32767 a bid can be.
  Go("a", "Auction Ends On Turn");
  Go("b", "Your Bid:");
  const Place bid{27, 12, 6};
  EXPECT_TRUE(After(bid, "6", "550"));
  EXPECT_TRUE(After(bid, "9", "1100"));  // nine steps of 50 to 1000, then one of 100
  EXPECT_TRUE(After(bid, "3", "550"));
  EXPECT_TRUE(After(bid, "4", "500"));
  EXPECT_TRUE(After(bid, "7", "32767"));
  EXPECT_TRUE(After(bid, "1", "0"));
  EXPECT_TRUE(After(bid, kPgUp, "100"));
  EXPECT_TRUE(After(bid, kPgDn, "0"));
  EXPECT_TRUE(After(bid, kHomeKeys[0], "32767"));
  EXPECT_TRUE(After(bid, kEndKeys[0], "0"));
  EXPECT_TRUE(After(bid, "=296\r", "296"));
  EXPECT_TRUE(After(bid, "1", "0"));
  Go("q", "Bid On Item");
  Go("x", "Empire Menu");
  Go("m", "Main Menu");

  // The trade grid: oil in steps of 5 up to the 500 Terra has.
  Go("t", "Trade Menu");
  Go("s", "Trading With");
  Go("\r", "Select Amount");
  const Place oil{12, 6, 6, true};
  StepTable(oil, 0, 5, 0, 500, 296);
  Go("\r", "Available Keys");
  Go("x", "Trade Menu");
  Go("m", "Main Menu");
  Go("p", "Production Menu");
  Go("c", "Cur Amt");
  Go("\r", "Build how many?");
  std::string most = caller->screen().Text(Col(25), Row(17), 8);  // "(NN Max)"
  most = Trimmed(most.substr(0, most.find(" Max")));
  StepTable({36, 16, 15}, 0, 1, 0, std::stoll(most), 2);
  EXPECT_TRUE(After({36, 16, 15}, "1", "0"));
  Go("\r", "Cur Amt");
}

TEST_F(AmountKeys, TypedAmountRules) {
  Go("m", "Military Menu");
  Go("s", "Do you wish to Send Troops");
  Go("y", "Troop Menu");
  Go("s", "Send How Many?");
  const Place count{32, 12, 12};
  EXPECT_TRUE(After(count, "66", "2"));
  // ESC, Backspace on an empty field and ENTER on an empty field keep the old amount.
  EXPECT_TRUE(After(count, "=5\x1b", "2"));
  EXPECT_TRUE(After(count, "=5\x08\x08", "2"));
  EXPECT_TRUE(After(count, "=\r", "2"));
  // Cursor keys never type: an arrow, Home, PgDn inside the field.
  EXPECT_TRUE(After(count, "=2" + kLeft + "9" + kHomeKeys[0] + kPgDn + "6\r", "296"));
  // No more digits than 1000 has; the amount is held within the limits.
  EXPECT_TRUE(After(count, "=99999\r", "1000"));
  EXPECT_TRUE(After(count, "=0\r", "0"));
  // Any amount between the limits, whatever the step (the bank's 100).
  Go("\r", "Troop Menu");
  Go("a", "Military Menu");
  Go("m", "Main Menu");
  Go("e", "Empire Menu");
  Go("l", "Welcome to First Universe");
  Go("t", "Amount");
  EXPECT_TRUE(After({25, 12, 12}, "=1234\r", "1234"));
  Go("\r", "Take Out Loan");
  Go("x", "Empire Menu");
  Go("m", "Main Menu");
  Go("x", "Quit Vanto");
  caller->Send("q");
  EXPECT_EQ(console->WaitExit(), 0);
  const std::string planets = dir.Read("GAME1.DAT");
  EXPECT_EQ(Int32At(planets, 128), 1234);  // the loan
}

TEST_F(AmountKeys, TroopsOfAThousandInAFewKeys) {
  Go("m", "Military Menu");
  Go("s", "Do you wish to Send Troops");
  Go("y", "Troop Menu");
  Go("s", "Send How Many?");
  // 296 of 1000: =, three digits, ENTER, and the dialog's ENTER: 6 keys.
  Go("=296\r\r", "Your Troops were sent!");
  Go("s", "Send How Many?");
  // All the rest: 7 (or Home) and ENTER: 2 keys.
  Go("7\r", "Your Troops were sent!");
  Go("a", "Military Menu");
  Go("m", "Main Menu");
  Go("x", "Quit Vanto");
  caller->Send("q");
  EXPECT_EQ(console->WaitExit(), 0);
  const std::string attacks = dir.Read("ATTACK1.DAT");
  ASSERT_EQ(attacks.size(), 2 * 55u);
  EXPECT_EQ(Int16At(attacks, 1), 296);
  EXPECT_EQ(Int16At(attacks, 55 + 1), 704);
}

TEST_F(AmountKeys, TradeGridLettersMoveTheCursorAndCClears) {
  Go("t", "Trade Menu");
  Go("s", "Trading With");
  // The cursor's brackets stand around the dot of the good's row.
  const struct {
    char letter;
    int row;
  } goods[] = {{'f', 9}, {'o', 6}, {'r', 7}, {'e', 8}, {'t', 10}, {'a', 11}, {'b', 12}, {'i', 13}, {'$', 14}};
  for (const auto& g : goods) {
    caller->Send(std::string(1, g.letter));
    EXPECT_TRUE(caller->WaitFor([&](const ScreenModel& s) { return s.Text(Col(9), Row(g.row), 1) == "["; }, 3000))
        << g.letter << "\n"
        << caller->screen().Dump();
  }
  // In the RECEIVE column the letters keep to it.
  caller->Send("o" + kUp);  // up past the top: the other column's last row
  ASSERT_TRUE(caller->WaitFor([&](const ScreenModel& s) { return s.Text(Col(39), Row(14), 1) == "["; }, 3000));
  caller->Send("o");
  EXPECT_TRUE(caller->WaitFor([&](const ScreenModel& s) { return s.Text(Col(39), Row(6), 1) == "["; }, 3000))
      << caller->screen().Dump();
  // Mars's oil asked for: its cost shows at once, 5 away.
  caller->Send("\r=100\r\r");
  EXPECT_TRUE(After({33, 6, 6, true}, "", "100"));
  EXPECT_TRUE(Shows(*caller, "Your Cost: "));
  const std::string cost = Trimmed(caller->screen().Text(Col(40), Row(3), 11));
  EXPECT_NE(cost, "0");
  // While an amount is set, letters change nothing; C clears both sides after.
  caller->Send("\r");
  EXPECT_TRUE(After({33, 6, 6, true}, "f", "100"));
  caller->Send("\r");
  ASSERT_TRUE(Shows(*caller, "Available Keys"));
  EXPECT_TRUE(After({33, 6, 6, true}, "c", "0"));
  EXPECT_TRUE(caller->WaitFor(
      [&](const ScreenModel& s) { return Trimmed(s.Text(Col(40), Row(3), 11)) == "0"; }, 3000));
  Go("x", "Trade Menu");
}

}  // namespace
