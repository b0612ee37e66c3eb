#include "menus/auction_bank.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "data/auction.h"
#include "data/field_limits.h"
#include "data/planets.h"
#include "data/records.h"
#include "door/input.h"
#include "door/output.h"
#include "door/strings.h"
#include "menus/cursor_menu.h"
#include "menus/empire_menu.h"
#include "menus/quick_status.h"
#include "menus/screen.h"
#include "menus/screen_views.h"

namespace {

char Upper(char key) { return static_cast<char>(std::toupper(static_cast<unsigned char>(key))); }

// A label in bright cyan with a bright red colon and a blank.
std::string Label(std::string_view text) {
  return Colored(color::kBrightCyan, text) + Colored(color::kBrightRed, ": ");
}

std::string IncreaseDecreaseHelp() {
  return Colored(color::kBrightRed, "6") + Colored(color::kBrightWhite, " Increases, ") +
         Colored(color::kBrightRed, "4") + Colored(color::kBrightWhite, " Decreases");
}

// A ratio of integers rounded with halves away from zero.
int64_t RoundRatio(int64_t numerator, int64_t denominator) {
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  if (numerator >= 0) return (2 * numerator + denominator) / (2 * denominator);
  return -((-2 * numerator + denominator) / (2 * denominator));
}

// ---- Bank ----

constexpr int32_t kAmountStep = 100;
// Interest per turn: 6.75 percent, as 675 / 10000.
constexpr int64_t kInterestPerTenThousand = 675;

void DrawBankScreen() {
  ClearContentPanel();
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

// The planet's loan limit as the bank counts it: below 1 counts as 1.
int32_t BankLimit() { return std::max<int32_t>(LoanLimit(CurrentPlanet), 1); }

void DrawBankValues() {
  SelectContentPanel();
  const int32_t limit = BankLimit();
  const int64_t loan = CurrentPlanet.loan;
  WriteNumber(kLimitField, limit, color::kBrightWhite);
  WriteNumber(kLoanField, loan);
  WriteField(kShareField, std::to_string(RoundRatio(loan * 100, limit)) + " %");
  WriteField(kRateField, "6.75 %");
  WriteField(kInterestField, std::to_string(RoundRatio(loan * kInterestPerTenThousand, 10000)));
}

void DrawBank() {
  DrawBankScreen();
  DrawBankValues();
}

// The amount prompt of the bank: 6 and 4 in steps of 100, held within 0 and
// `most` (never below 0) after every key; ENTER or Q carries it out.
void DrawBankPrompt(int64_t amount) {
  WriteAt(18, 12, Label("Amount"));
  WriteAt(12, 13, IncreaseDecreaseHelp());
  WriteNumber(kAmountField, amount, color::kBrightWhite);
}

int32_t ReadBankAmount(int64_t most) {
  WriteAt(18, 12, Label("Amount"));
  WriteAt(12, 13, IncreaseDecreaseHelp());
  int64_t amount = 0;
  for (;;) {
    WriteNumber(kAmountField, amount, color::kBrightWhite);
    SetPanelView(Panel::kContent, [amount] {
      DrawBank();
      DrawBankPrompt(amount);
    });
    NoteKeyWait();
    const char key = Upper(DoorReadKey());
    if (key == '4') amount -= kAmountStep;
    if (key == '6') amount += kAmountStep;
    if (amount > most) amount = most;
    if (amount < 0) amount = 0;
    if (key == kEnterKey || key == 'Q') break;
  }
  // The prompt ends with the amount carried out: the bank's values show it.
  for (int row : {12, 13}) {
    DoorGotoXY(1, static_cast<uint8_t>(row));
    DoorClearEol();
  }
  SetPanelView(Panel::kContent, DrawBank);
  return static_cast<int32_t>(amount);
}


}  // namespace

int32_t BidStepDown(int32_t bid) {
  if (bid > 10000) return bid - 500;
  if (bid > 1000) return bid - 100;
  if (bid > 100) return bid - 50;
  return bid - 10;
}

int32_t BidStepUp(int32_t bid) {
  if (bid >= 10000) return bid + 500;
  if (bid >= 1000) return bid + 100;
  if (bid >= 100) return bid + 50;
  return bid + 10;
}

void ShowAuction() {
  SelectContentPanel();
  if (!AuctionExists(CurrentGame)) {
    WriteAt(9, 9, Colored(color::kBrightRed, "No Items Currently Up For Bid"));
    return;
  }
  AuctionRecord lot;
  ReadAuction(CurrentGame, lot);
  const std::string white(color::kBrightWhite);
  WriteAt(15, 5, Label("Auction Ends On Turn") + white + IntToStr(lot.endTurn, 1));
  WriteAt(10, 7, Label("Items") + white + IntToStr(lot.quantity, 1) + std::string(AuctionItemText(lot.item)));
  WriteAt(5, 9, Label("High Bid") + white + IntToStr(lot.highBid, 1));
  // A bidder outside the planets listed (a damaged file) is shown as none.
  std::string bidder = "None";
  if (lot.highBidder >= 1 && lot.highBidder <= PlanetsListed(CurrentGameRecord))
    bidder = CurrentGameRecord.planetNames[static_cast<size_t>(lot.highBidder - 1)].str();
  WriteAt(5, 10, Label("High Bidder") + white + bidder);
}

void DrawAuctionScreen();

void DrawBidPrompt(int32_t bid) {
  WriteAt(16, 12, Colored(color::kBrightYellow, "Your Bid:"));
  WriteAt(12, 15, IncreaseDecreaseHelp());
  WriteAt(20, 16, Colored(color::kBrightRed, "Q") + Colored(color::kBrightWhite, " Quits"));
  WriteAt(27, 12, Colored(color::kBrightWhite, IntToStr(bid, 5) + " "));
}

void PlaceBid() {
  // Without a lot there is nothing to bid on: the screen says so already.
  if (!AuctionExists(CurrentGame)) return;
  AuctionRecord lot;
  ReadAuction(CurrentGame, lot);
  SelectContentPanel();
  WriteAt(16, 12, Colored(color::kBrightYellow, "Your Bid:"));
  WriteAt(12, 15, IncreaseDecreaseHelp());
  WriteAt(20, 16, Colored(color::kBrightRed, "Q") + Colored(color::kBrightWhite, " Quits"));
  DoorWrite(color::kBrightWhite, false);

  int32_t bid = std::clamp<int32_t>(lot.highBid, 0, kMaxBid);
  for (;;) {
    WriteAt(27, 12, IntToStr(bid, 5) + " ");
    SetPanelView(Panel::kContent, [bid] {
      DrawAuctionScreen();
      DrawBidPrompt(bid);
    });
    NoteKeyWait();
    const char key = Upper(DoorReadKey());
    if (key == '4') bid = BidStepDown(bid);
    if (key == '6') bid = BidStepUp(bid);
    bid = std::min({bid, CurrentPlanet.credits, kMaxBid});
    if (bid < 0) bid = 0;
    if (key == 'Q' || key == 'X' || key == kEnterKey) break;
  }
  if (bid <= lot.highBid) return;
  const int slot = FindPlanetSlot(CurrentGameRecord, CurrentPlanet.planetName);
  if (slot < 0) return;
  lot.highBidder = static_cast<int16_t>(slot + 1);
  lot.highBid = bid;
  WriteAuction(CurrentGame, lot);
}

void DrawAuctionScreen() {
  ClearContentPanel();
  WriteAt(16, 2, Colored(color::kBrightCyan, "B") + Colored(color::kBrightWhite, "  Bid On Item"));
  WriteAt(16, 3, Colored(color::kBrightCyan, "X") + Colored(color::kBrightWhite, "  Exit"));
  ShowAuction();
}

void AuctionMenu() {
  int row = 2;
  for (;;) {
    DrawAuctionScreen();
    SetPanelView(Panel::kContent, DrawAuctionScreen);
    char key = 0;
    do {
      SelectContentPanel();
      HotkeyMenu(2, 3, 16, 1, row, key, "BX");
      key = Upper(key);
    } while (key != 'B' && key != 'X');
    WriteAt(15, row, " ");
    WriteAt(17, row, " ");
    if (key == 'X') break;
    PlaceBid();
  }
}

void Bank() {
  DrawBankScreen();
  SetPanelView(Panel::kContent, DrawBank);
  int row = 15;
  for (;;) {
    const int32_t limit = BankLimit();
    DrawBankValues();
    char key = 0;
    for (;;) {
      CursorMenu(15, 17, 18, 1, row, key);
      key = Upper(key);
      if (key == kEnterKey) key = "TPX"[row - 15];
      if (key == 'T' || key == 'P' || key == 'X') break;
    }
    WriteAt(17, row, " ");
    WriteAt(19, row, " ");
    if (key == 'X') break;
    if (key == 'T') {
      // Never more than the credits can hold.
      const int32_t amount =
          ReadBankAmount(std::min(int64_t{limit} - CurrentPlanet.loan, Headroom(CurrentPlanet.credits)));
      CurrentPlanet.loan = static_cast<int32_t>(int64_t{CurrentPlanet.loan} + amount);
      CurrentPlanet.credits = static_cast<int32_t>(int64_t{CurrentPlanet.credits} + amount);
    } else {
      const int32_t amount = ReadBankAmount(std::min(CurrentPlanet.credits, CurrentPlanet.loan));
      CurrentPlanet.loan -= amount;
      CurrentPlanet.credits -= amount;
    }
    QuickStatusRefresh();
  }
  SavePlanet(CurrentPlanet);
}
