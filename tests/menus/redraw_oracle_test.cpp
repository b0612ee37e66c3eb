// The redraw oracle: random walks through the game's menus, and at every menu
// key wait the screen the caller and the sysop see (built up by every
// incremental write so far) is held against the same state drawn from
// scratch into a fresh terminal. Any cell that differs in glyph or colour is a
// screen that shows something the game state does not hold.
//
// ORACLE_SEEDS (count, default 6) and ORACLE_STEPS (keys per walk, default
// 400) make a longer run; ORACLE_SEED runs one seed (a failure prints it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <tuple>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "data/auction.h"
#include "data/games.h"
#include "data/messages.h"
#include "data/season.h"
#include "data/transactions.h"
#include "door/door_session.h"
#include "game_fixture.h"
#include "menus/cursor_menu.h"
#include "menus/ended_game.h"
#include "menus/food_figures.h"
#include "menus/game_header.h"
#include "menus/main_menu.h"
#include "menus/quick_status.h"
#include "menus/screen.h"
#include "menus/screen_views.h"
#include "platform/terminal.h"
#include "runtime/constants.h"

namespace {

struct OracleFailed {};

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::atoi(v) : fallback;
}

// Where each panel lies on the screen (the header is everything else).
struct Rect {
  int x1, y1, x2, y2;
  bool Holds(int col, int row) const { return col >= x1 && col <= x2 && row >= y1 && row <= y2; }
};
constexpr Rect kMenuRect{2, 3, 29, 12};
constexpr Rect kStatusRect{2, 14, 29, 22};
constexpr Rect kContentRect{31, 4, 80, 22};

Panel PanelAt(int col, int row) {
  if (kMenuRect.Holds(col, row)) return Panel::kMenu;
  if (kStatusRect.Holds(col, row)) return Panel::kStatus;
  if (kContentRect.Holds(col, row)) return Panel::kContent;
  return Panel::kHeader;
}

// What a cell shows: a blank shows only its background.
bool SameLook(const ScreenModel& a, const ScreenModel& b, int col, int row) {
  const ScreenModel::Cell x = a.CellAt(col, row), y = b.CellAt(col, row);
  if (x.glyph != y.glyph || x.background != y.background) return false;
  return x.glyph == ' ' || (x.foreground == y.foreground && x.bold == y.bold && x.blink == y.blink);
}

std::string Look(const ScreenModel& s, int col, int row) {
  std::ostringstream o;
  o << "glyph " << static_cast<int>(s.Glyph(col, row)) << " background " << s.Background(col, row)
    << " foreground " << s.Foreground(col, row) << " bold " << s.Bold(col, row) << " blink " << s.Blink(col, row);
  return o.str();
}

class RedrawOracle : public GameScreenTest {
 protected:
  std::mt19937 rng;
  std::string local;          // the sysop's screen, every byte so far
  size_t localTaken = 0;
  std::unique_ptr<ScreenModel> remoteScreen;  // what the caller sees
  std::unique_ptr<ScreenModel> localScreen;   // what the sysop sees
  std::string history;        // the keys typed so far, printable
  int stepsLeft = 0;
  int checks = 0, partialChecks = 0;
  int walks = 0;
  long keysTyped = 0;
  // The caller's terminal is UTF-8: what it is sent is fed as UTF-8, and at
  // every key wait it must also equal, cell for cell, the same state drawn for
  // a code page 437 terminal.
  bool utf8Caller = false;
  unsigned seed = 0;

  void SetUp() override {
    GameScreenTest::SetUp();
    Display.mirrorLocal = true;
    Display.localEmulation = kEmulationAnsi;
    platform::LocalTerminal().CaptureTo(&local);
    platform::LocalTerminal().SetUtf8(false);
    // Each walk is a call of its own (on the fixture's line).
    session.caller = SessionState{};
    session.keys = KeyState{};
    session.screen = ScreenState{};
    clock.AddInputProbe([this] { return TypeNextKey(); });
  }
  void TearDown() override {
    platform::LocalTerminal().CaptureTo(nullptr);
    GameScreenTest::TearDown();
    clock.ClearInputProbes();  // the next walk's set-up adds its own
  }

  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }

  // Small or very large, within the type's range.
  // Small, large, or now and then the type's extremes and a debt below zero.
  int32_t Amount(int32_t large) {
    const int roll = Pick(1, 100);
    if (roll <= 45) return Pick(0, 20);
    if (roll <= 90) return Pick(large / 10, large);
    if (roll <= 95) return large > 32767 ? 2147483647 : 32767;
    return -Pick(1, 999);
  }

  PlanetRecord RandomPlanet(int i) {
    PlanetRecord p;
    const std::string name = std::string(static_cast<size_t>(Pick(1, 20)), static_cast<char>('A' + i));
    p.planetName = name;
    p.leaderAlias = std::string(static_cast<size_t>(Pick(1, 20)), static_cast<char>('a' + i));
    p.userName = "User " + std::to_string(i);
    for (int32_t* f : {&p.oil, &p.ore, &p.exotics, &p.food}) *f = Amount(99999);
    p.techPoints = Amount(99999);
    p.electronics = Amount(999999);
    for (int16_t* f : {&p.oilRigs, &p.exoticMines, &p.oreMines, &p.foodPlants, &p.scienceLabs})
      *f = static_cast<int16_t>(Amount(32767));
    p.credits = Amount(999999999);
    p.population = Amount(9999999);
    p.popInRoute = Amount(9999999);
    p.loan = Amount(99999999);
    p.diseasedPop = Amount(9999999);
    p.troops = Amount(9999999);
    for (int16_t* f : {&p.satellites, &p.atts, &p.abms, &p.ipbms, &p.contentment})
      *f = static_cast<int16_t>(Amount(32767));
    p.armyLevel = static_cast<int16_t>(Pick(0, 100));
    p.lastTurn = static_cast<int16_t>(Pick(0, 999));
    p.taxRate = static_cast<int16_t>(Pick(0, 99));
    p.draftRate = static_cast<int16_t>(Pick(0, 99));
    p.locationX = static_cast<int16_t>(Pick(1, 99));
    p.locationY = static_cast<int16_t>(Pick(1, 99));
    for (uint8_t* f : {&p.generalTech, &p.militaryTech, &p.medicalTech, &p.manufacturingTech})
      *f = static_cast<uint8_t>(Chance(50) ? Pick(0, 12) : Pick(90, 255));
    p.majorResource = static_cast<uint8_t>(Pick(0, 2));
    p.newMessagesFlag = static_cast<uint8_t>(Pick(0, 1));
    p.newTransactionsFlag = static_cast<uint8_t>(Pick(0, 1));
    p.newNewsFlag = static_cast<uint8_t>(Pick(0, 1));
    return p;
  }

  void MakeRandomGame() {
    std::vector<PlanetRecord> planets;
    const int count = Pick(2, 6);
    for (int i = 0; i < count; ++i) planets.push_back(RandomPlanet(i));
    MakeGame(planets, Pick(0, count - 1));
    ctx.record.gameName = std::string(static_cast<size_t>(Pick(1, 20)), 'G');
    ctx.record.turn = static_cast<int16_t>(Pick(1, 40));
    ctx.record.lastTurnOfGame = static_cast<int16_t>(Pick(40, 999));
    ctx.record.protectionTurns = static_cast<int16_t>(Pick(0, 20));
    AppendGame(ctx, ctx.record);
    if (Chance(70)) {
      AuctionRecord lot;
      lot.endTurn = static_cast<int16_t>(ctx.record.turn + 2);
      lot.item = static_cast<int16_t>(Pick(1, 12));
      lot.quantity = static_cast<int16_t>(Amount(32767));
      lot.highBid = Amount(32767);
      lot.highBidder = static_cast<int16_t>(Pick(0, count));
      WriteAuction(ctx, lot);
    }
    const std::string me(ctx.planet.planetName.view());
    for (int i = 0; i < count; ++i) {
      const std::string other(ctx.record.planetNames[static_cast<size_t>(i)].view());
      if (other == me) continue;
      if (Chance(60)) {
        MessageRecord m;
        m.fromPlanet = other;
        m.toPlanet = me;
        m.lines[0] = "Hello from " + other;
        DeliverMessage(ctx, m);
      }
      if (Chance(60)) {
        TransactionRecord t;
        t.fromPlanet = other;
        t.toPlanet = me;
        t.validUntilTurn = static_cast<int16_t>(ctx.record.turn + Pick(0, 5));
        t.sendGoods.oil = Amount(9999);
        t.receiveGoods.credits = Amount(99999);
        AppendTransaction(ctx, t);
      }
    }
  }

  // The keys a caller types in the menus, the cursor keys and editing keys
  // more often than the rest.
  char RandomKey() {
    static const std::string kLetters = "ETMRPCXNJSDALBHIQYVWGKFOU";
    switch (Pick(0, 9)) {
      case 0: case 1: return "2468"[Pick(0, 3)];
      case 2: case 3: return kEnterKey;
      case 4: return '\x1b';
      case 5: return '\b';
      case 6: return "0123456789 =$"[Pick(0, 12)];
      default: {
        const char c = kLetters[static_cast<size_t>(Pick(0, static_cast<int>(kLetters.size()) - 1))];
        return Chance(80) ? c : static_cast<char>(c + ('a' - 'A'));
      }
    }
  }

  bool TypeNextKey() {
    if (!line.input.empty()) return true;
    if (stepsLeft <= 0) return false;
    --stepsLeft;
    ++keysTyped;
    const char key = RandomKey();
    line.Type(std::string(1, key));
    if (key == kEnterKey) history += "<CR>";
    else if (key == '\x1b') history += "<ESC>";
    else if (key == '\b') history += "<BS>";
    else history += key;
    return true;
  }

  // The walk's screens so far, then the same state drawn anew.
  void FeedCaller(ScreenModel& screen, std::string_view bytes) const {
    if (utf8Caller)
      screen.FeedUtf8(bytes);
    else
      screen.FeedCp437(bytes);
  }

  void Check(const BracketCursor* cursor) {
    DoorFlushOutput();
    FeedCaller(*remoteScreen, line.Take());
    localScreen->FeedCp437(std::string_view(local).substr(localTaken));
    localTaken = local.size();

    const auto saved = std::tuple(Display.winLeft, Display.winTop, Display.winRight, Display.winBottom,
                                  Display.remoteAttr, Display.localAttr);
    RedrawGameScreen(ctx, cursor);
    DoorFlushOutput();
    ScreenModel freshRemote, freshLocal, freshCp437;
    FeedCaller(freshRemote, line.Take());
    freshLocal.FeedCp437(std::string_view(local).substr(localTaken));
    localTaken = local.size();
    std::tie(Display.winLeft, Display.winTop, Display.winRight, Display.winBottom, Display.remoteAttr,
             Display.localAttr) = saved;
    if (utf8Caller) {
      session.caller.callerCharset = kCharsetCp437;
      RedrawGameScreen(ctx, cursor);
      DoorFlushOutput();
      freshCp437.FeedCp437(line.Take());
      localTaken = local.size();
      session.caller.callerCharset = kCharsetUtf8;
      std::tie(Display.winLeft, Display.winTop, Display.winRight, Display.winBottom, Display.remoteAttr,
               Display.localAttr) = saved;
    }

    bool all = true;
    for (int p = 0; p < kPanelCount; ++p) all = all && PanelViewKnown(ctx, static_cast<Panel>(p));
    ++(all ? checks : partialChecks);
    Compare("remote", *remoteScreen, freshRemote);
    Compare("local", *localScreen, freshLocal);
    if (utf8Caller) Compare("UTF-8 caller's against a code page 437", *remoteScreen, freshCp437);
  }

  void Compare(const char* side, const ScreenModel& shown, const ScreenModel& fresh) {
    for (int row = 1; row <= 24; ++row) {
      for (int col = 1; col <= 80; ++col) {
        if (!PanelViewKnown(ctx, PanelAt(col, row))) continue;
        if (SameLook(shown, fresh, col, row)) continue;
        std::ostringstream o;
        o << side << " screen differs from a redraw at column " << col << ", row " << row << " (seed " << seed
          << ", after keys " << history << ")\n";
        for (int r = row; r <= std::min(24, row + 2); ++r)
          o << "  shown row " << r << ": |" << shown.Row(r) << "|\n  fresh row " << r << ": |" << fresh.Row(r)
            << "|\n";
        o << "  cell shown " << Look(shown, col, row) << ", fresh " << Look(fresh, col, row);
        ADD_FAILURE() << o.str();
        throw OracleFailed{};
      }
    }
  }

  // One walk: the game screen as entering play leaves it, then the main menu
  // with random keys until they run out (the door then ends as after two
  // silent minutes).
  void Walk(unsigned walkSeed, int steps, bool ended = false) {
    seed = walkSeed;
    ++walks;
    rng.seed(walkSeed);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove(entry.path());
    remoteScreen = std::make_unique<ScreenModel>();
    localScreen = std::make_unique<ScreenModel>();
    line.Take();
    localTaken = local.size();
    history.clear();
    MakeRandomGame();
    if (ended) {
      SetGameState(ctx.record, GameState::Ended);
      RewriteGame(ctx, ctx.record);
    }
    stepsLeft = steps;
    if (utf8Caller) session.caller.callerCharset = kCharsetUtf8;
    SetKeyWaitObserver(ctx, [this](const BracketCursor* c) { Check(c); });
    try {
      SelectFullScreen();
      WriteAt(1, 1, "");
      DrawScreenFrame();
      DrawGameTitle();
      ShowGameHeader(ctx);
      // As entering play leaves the content panel: the warning when the food
      // runs out within two turns.
      ClearContentPanel(ctx);
      ShowFoodWarning(ctx.planet);
      SetPanelView(ctx, Panel::kContent, [this, planet = ctx.planet] {
        ClearContentPanel(ctx);
        SelectContentPanel();
        ShowFoodWarning(planet);
      });
      for (;;) {
        QuickStatus(ctx);
        if (ended)
          EndedGameMenu(ctx);
        else
          MainMenu(ctx);
      }
    } catch (const ProgramEnded&) {
    } catch (const OracleFailed&) {
    }
    SetKeyWaitObserver(ctx, nullptr);
  }
};

TEST_F(RedrawOracle, EveryMenuKeyWaitShowsWhatARedrawShows) {
  const int steps = EnvInt("ORACLE_STEPS", 400);
  const int only = EnvInt("ORACLE_SEED", -1);
  const int seeds = EnvInt("ORACLE_SEEDS", 6);
  const unsigned first = static_cast<unsigned>(EnvInt("ORACLE_FIRST_SEED", 1));
  for (unsigned s = first; s < first + static_cast<unsigned>(seeds); ++s) {
    const unsigned walkSeed = only >= 0 ? static_cast<unsigned>(only) : s;
    Walk(walkSeed, steps);
    if (HasFailure() || only >= 0) break;
    // A fresh run for the next walk.
    TearDown();
    SetUp();
  }
  std::printf("redraw oracle: %d walks, %ld keys, %d screens compared whole, %d with a panel left out\n", walks,
              keysTyped, checks, partialChecks);
  EXPECT_GT(checks + partialChecks, 0);
}

// The same walks for a caller on a UTF-8 terminal.
TEST_F(RedrawOracle, Utf8CallerSeesWhatACodePage437CallerSees) {
  utf8Caller = true;
  const int seeds = EnvInt("ORACLE_SEEDS", 3);
  for (unsigned s = 1; s <= static_cast<unsigned>(seeds); ++s) {
    Walk(s, EnvInt("ORACLE_STEPS", 400));
    if (HasFailure()) break;
    TearDown();
    SetUp();
    utf8Caller = true;
  }
  EXPECT_GT(checks + partialChecks, 0);
}

// The one menu of an ended game, with the readers behind it.
TEST_F(RedrawOracle, EndedGameKeyWaitsShowWhatARedrawShows) {
  const int seeds = EnvInt("ORACLE_SEEDS", 3);
  for (unsigned s = 1; s <= static_cast<unsigned>(seeds); ++s) {
    Walk(s, EnvInt("ORACLE_STEPS", 200), true);
    if (HasFailure()) break;
    TearDown();
    SetUp();
  }
  EXPECT_GT(checks + partialChecks, 0);
}

}  // namespace
