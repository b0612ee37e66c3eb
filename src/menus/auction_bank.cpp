#include "menus/auction_bank.h"

#include <array>
#include <string>

#include "data/auction.h"
#include "door/input.h"
#include "menus/amount_keys.h"
#include "menus/cursor_menu.h"
#include "menus/menu_loop.h"
#include "menus/quick_status.h"
#include "menus/screen.h"
#include "menus/screen_views.h"
#include "runtime/invariant.h"
#include "runtime/output.h"
#include "runtime/strings.h"

namespace {

// The bid owns five columns and a blank after them.
constexpr Field kBidField{27, 12, 5, 6};

// A label in bright cyan with a bright red colon and a blank.
std::string Label(std::string_view text) {
  return Colored(color::kBrightCyan, text) + Colored(color::kBrightRed, ": ");
}

std::string IncreaseDecreaseHelp() {
  return Colored(color::kBrightRed, "6") + Colored(color::kBrightWhite, " Increases, ") +
         Colored(color::kBrightRed, "4") + Colored(color::kBrightWhite, " Decreases");
}

// ---- Auction ----

void DrawAuctionScreen(const GameContext& ctx) {
  ClearContentPanel(ctx);
  WriteAt(16, 2, Colored(color::kBrightCyan, "B") + Colored(color::kBrightWhite, "  Bid On Item"));
  WriteAt(16, 3, Colored(color::kBrightCyan, "X") + Colored(color::kBrightWhite, "  Exit"));
  ShowAuction(ctx);
}

void DrawBidHelp() {
  WriteAt(16, 12, Colored(color::kBrightYellow, "Your Bid:"));
  WriteAt(12, 15, IncreaseDecreaseHelp());
  WriteAt(20, 16, Colored(color::kBrightRed, "Q") + Colored(color::kBrightWhite, " Quits"));
  WriteAt(8, 17, AmountKeysLegend());
}

void DrawBidPrompt(int32_t bid) {
  DrawBidHelp();
  WriteAt(27, 12, Colored(color::kBrightWhite, IntToStr(bid, 5) + " "));
}

// ---- Bank ----

void DrawBankScreen(const GameContext& ctx) {
  ClearContentPanel(ctx);
  WriteAt(5, 2, Colored(color::kBrightYellow, "Welcome to First Universe Savings & Loan"));
  WriteAt(12, 4, Label("Current Loan Limit"));
  WriteAt(13, 5, Label("Current Bank Loan"));
  WriteAt(14, 7, Label("Current & of Max"));
  WriteAt(12, 8, Label("Bank Interest Rate"));
  WriteAt(12, 10, Label("Daily Interest Due"));
  WriteAt(18, 15, Colored(color::kBrightGreen, "T  ") + Colored(color::kBrightYellow, "Take Out Loan"));
  WriteAt(18, 16, Colored(color::kBrightGreen, "P  ") + Colored(color::kBrightYellow, "Pay on Loan"));
  WriteAt(18, 17, Colored(color::kBrightGreen, "X  ") + Colored(color::kBrightYellow, "Exit Bank"));
}

// The values own the columns from 32 to the panel's edge.
constexpr Field kLimitField{32, 4, 6, 19};
constexpr Field kLoanField{32, 5, 6, 19};
constexpr Field kShareField{32, 7, 0, 19, Align::kLeft};
constexpr Field kRateField{32, 8, 0, 19, Align::kLeft};
constexpr Field kInterestField{32, 10, 0, 19, Align::kLeft};
constexpr Field kAmountField{25, 12, 6, 12};

void DrawBankValues(const GameContext& ctx) {
  SelectContentPanel();
  const BankFigures f = BankView(ctx);
  WriteNumber(kLimitField, f.limit, color::kBrightWhite);
  WriteNumber(kLoanField, f.loan);
  WriteField(kShareField, std::to_string(f.sharePercent) + " %");
  WriteField(kRateField, "6.75 %");
  WriteField(kInterestField, std::to_string(f.interestDue));
}

void DrawBank(const GameContext& ctx) {
  DrawBankScreen(ctx);
  DrawBankValues(ctx);
}

void DrawBankPrompt(int64_t amount) {
  WriteAt(18, 12, Label("Amount"));
  WriteAt(12, 13, IncreaseDecreaseHelp());
  WriteAt(8, 14, AmountKeysLegend());
  WriteNumber(kAmountField, amount, color::kBrightWhite);
}

// The amount prompt of the bank: 6 and 4 in steps of 100, held within 0 and
// `most` (never below 0) after every key; ENTER or Q carries it out.
int64_t ReadBankAmount(const GameContext& ctx, int64_t most) {
  WriteAt(18, 12, Label("Amount"));
  WriteAt(12, 13, IncreaseDecreaseHelp());
  WriteAt(8, 14, AmountKeysLegend());
  int64_t amount = 0;
  for (;;) {
    WriteNumber(kAmountField, amount, color::kBrightWhite);
    SetPanelView(ctx, Panel::kContent, [&ctx, amount] {
      DrawBank(ctx);
      DrawBankPrompt(amount);
    });
    NoteKeyWait(ctx);
    const char key = DoorReadUpperKey(*ctx.door);
    if (key == kEnterKey || key == 'Q') break;
    const AmountDial dial{0, most, [most](int64_t value, bool up) {
                            return BankAmountAfter(value, up ? AmountStep::kUp : AmountStep::kDown, most);
                          }};
    amount = BankAmountAfter(AmountAfter(ctx, dial, amount, key, {kAmountField, Panel::kContent, color::kBrightWhite}),
                             AmountStep::kNone, most);
  }
  // The prompt ends with the amount carried out: the bank's values show it.
  for (int row : {12, 13, 14}) {
    DoorGotoXY(1, static_cast<uint8_t>(row));
    DoorClearEol();
  }
  SetPanelView(ctx, Panel::kContent, [&ctx] { DrawBank(ctx); });
  return amount;
}

// T, P or X from the bank's menu; ENTER stands for the row's letter.
char ReadBankChoice(const GameContext& ctx, int& row) {
  for (;;) {
    char key = 0;
    CursorMenu(ctx, 15, 17, 18, 1, row, key);
    key = UpperKey(key);
    if (key == kEnterKey) {
      Invariant(row >= 15 && row <= 17, "the bank's cursor outside its three rows");
      key = "TPX"[row - 15];
    }
    if (key == 'T' || key == 'P' || key == 'X') return key;
  }
}

}  // namespace

void ShowAuction(const GameContext& ctx) {
  SelectContentPanel();
  const std::optional<AuctionRecord> lot = CurrentLot(ctx);
  if (!lot) {
    WriteAt(9, 9, Colored(color::kBrightRed, "No Items Currently Up For Bid"));
    return;
  }
  const std::string white(color::kBrightWhite);
  WriteAt(15, 5, Label("Auction Ends On Turn") + white + IntToStr(lot->endTurn, 1));
  WriteAt(10, 7, Label("Items") + white + IntToStr(lot->quantity, 1) + std::string(AuctionItemText(lot->item)));
  // What the lot would cost to build, on the free row under it.
  if (const LotWorth w = LotBuildCost(*lot); w.known) {
    std::string worth = FitNumber(w.credits, 6) + " Cr";
    const std::pair<int64_t, const char*> needs[] = {
        {w.oil, " Oil"}, {w.ore, " Ore"}, {w.exotics, " Exo"}, {w.electronics, " Elec"}};
    // Each need that still fits the row up to the panel's edge (a damaged
    // quantity's figures are long).
    constexpr size_t kWorthRoom = 34;
    for (const auto& [amount, name] : needs) {
      // (appended: GCC 12 reports a false -Wrestrict for a literal + a temporary)
      const std::string need = std::string(" ").append(FitNumber(amount, 4)) + name;
      if (amount > 0 && worth.size() + need.size() <= kWorthRoom) worth += need;
    }
    WriteAt(10, 8, Label("Worth") + white + worth);
  }
  WriteAt(5, 9, Label("High Bid") + white + IntToStr(lot->highBid, 1));
  WriteAt(5, 10, Label("High Bidder") + white + HighBidderName(ctx, *lot));
}

void PlaceBid(GameContext& ctx) {
  // Without a lot there is nothing to bid on: the screen says so already.
  const std::optional<AuctionRecord> lot = CurrentLot(ctx);
  if (!lot) return;
  SelectContentPanel();
  DrawBidHelp();
  DoorWrite(color::kBrightWhite, false);

  int32_t bid = OpeningBid(*lot);
  for (;;) {
    WriteAt(27, 12, IntToStr(bid, 5) + " ");
    SetPanelView(ctx, Panel::kContent, [&ctx, bid] {
      DrawAuctionScreen(ctx);
      DrawBidPrompt(bid);
    });
    NoteKeyWait(ctx);
    const char key = DoorReadUpperKey(*ctx.door);
    if (key == 'Q' || key == 'X' || key == kEnterKey) {
      bid = BidAfter(ctx, bid, AmountStep::kNone);
      break;
    }
    const AmountDial dial{0, HighestBid(ctx), [&ctx](int64_t value, bool up) -> int64_t {
                            return BidAfter(ctx, static_cast<int32_t>(value), up ? AmountStep::kUp : AmountStep::kDown);
                          }};
    bid = BidAfter(ctx, static_cast<int32_t>(AmountAfter(ctx, dial, bid, key, {kBidField, Panel::kContent, {}})),
                   AmountStep::kNone);
  }
  // A bid not above the high bid changes nothing, and says nothing.
  TryBid(ctx, *lot, bid);
}

namespace {

constexpr std::array<MenuItem, 2> kAuctionRows = {{
    {'B', "Bid On Item", PlaceBid},
    {'X', "Exit", nullptr},
}};

// The screen is drawn anew for each choice, so that it shows the lot after a
// bid; the choice is read in the content panel.
void DrawAuctionRound(GameContext& ctx) {
  DrawAuctionScreen(ctx);
  SetPanelView(ctx, Panel::kContent, [&ctx] { DrawAuctionScreen(ctx); });
  SelectContentPanel();
}

void SelectContent(GameContext&, char) { SelectContentPanel(); }

void EraseBrackets(GameContext&, int row) {
  WriteAt(15, row, " ");
  WriteAt(17, row, " ");
}

// A menu of the content panel: its rows are drawn by the auction screen.
constexpr Menu kAuctionMenu{
    .title = {},
    .rows = kAuctionRows,
    .firstRow = 2,
    .column = 16,
    .exitKey = 'X',
    .look = {},
    .drawWhen = MenuDraw::kEachRound,
    .draw = DrawAuctionRound,
    .otherKey = SelectContent,
    .keyTaken = EraseBrackets,
};

}  // namespace

void AuctionMenu(GameContext& ctx) { RunMenu(ctx, kAuctionMenu); }

void Bank(GameContext& ctx) {
  DrawBankScreen(ctx);
  SetPanelView(ctx, Panel::kContent, [&ctx] { DrawBank(ctx); });
  int row = 15;
  for (;;) {
    DrawBankValues(ctx);
    const char key = ReadBankChoice(ctx, row);
    WriteAt(17, row, " ");
    WriteAt(19, row, " ");
    if (key == 'X') break;
    // The prompt holds the amount within what the rule allows.
    if (key == 'T')
      Borrow(ctx, ReadBankAmount(ctx, MostToBorrow(ctx)));
    else
      Repay(ctx, ReadBankAmount(ctx, MostToRepay(ctx)));
    QuickStatusRefresh(ctx);
  }
  StoreBankPlanet(ctx);
}
