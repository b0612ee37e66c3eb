#include "menus/transactions_menu.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <limits>
#include <string>

#include "data/messages.h"
#include "data/planets.h"
#include "data/transactions.h"
#include "door/input.h"
#include "door/output.h"
#include "door/shared_files.h"
#include "door/strings.h"
#include "menus/arrival_flags.h"
#include "menus/cursor_menu.h"
#include "menus/quick_status.h"
#include "menus/screen.h"
#include "menus/screen_views.h"
#include "menus/trade_menu.h"

namespace {

// One good of the grid, in screen order.
struct Good {
  int row;
  std::string_view name;
  int nameColumn;
  int32_t step;  // what 6 and 4 add and subtract
  int32_t TradeGoods::*slot;
  int64_t (*stock)(const PlanetRecord&);
  void (*store)(PlanetRecord&, int64_t);
  int64_t most;  // the largest value the planet field holds
};

template <typename T, T PlanetRecord::*field>
int64_t Stock(const PlanetRecord& p) {
  return p.*field;
}
// Stocks are changed wide and stored back within their field's range.
template <typename T, T PlanetRecord::*field>
void Store(PlanetRecord& p, int64_t value) {
  p.*field = static_cast<T>(
      std::clamp<int64_t>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}
#define VANTO_GOOD(type, field) \
  &Stock<type, &PlanetRecord::field>, &Store<type, &PlanetRecord::field>, std::numeric_limits<type>::max()

constexpr std::array<Good, 9> kGoods = {{
    {6, "Oil", 24, 5, &TradeGoods::oil, VANTO_GOOD(int32_t, oil)},
    {7, "Ore", 24, 5, &TradeGoods::ore, VANTO_GOOD(int32_t, ore)},
    {8, "Exotics", 22, 5, &TradeGoods::exotics, VANTO_GOOD(int32_t, exotics)},
    {9, "Food", 24, 5, &TradeGoods::food, VANTO_GOOD(int32_t, food)},
    {10, "Troops", 23, 10, &TradeGoods::troops, VANTO_GOOD(int32_t, troops)},
    {11, "ATTs", 24, 1, &TradeGoods::atts, VANTO_GOOD(int16_t, atts)},
    {12, "ABMs", 24, 1, &TradeGoods::abms, VANTO_GOOD(int16_t, abms)},
    {13, "IPBMs", 23, 1, &TradeGoods::ipbms, VANTO_GOOD(int16_t, ipbms)},
    {14, "Credits", 22, 250, &TradeGoods::credits, VANTO_GOOD(int32_t, credits)},
}};
#undef VANTO_GOOD

constexpr int kFirstRow = 6;
constexpr int kLastRow = 14;
constexpr int kSendColumn = 10;     // SEND selector dots
constexpr int kReceiveColumn = 40;  // RECEIVE selector dots
constexpr int kSendAmountEnd = 17;  // SEND amounts end here
constexpr int kReceiveAmount = 33;  // RECEIVE amounts start here
constexpr int kAmountWidth = 7;  // the other planet's stocks, from column 43
// An amount cell stops short of the selector's brackets (columns 11 and 39),
// so that setting an amount never wipes the cursor around its dot.
constexpr int kCellWidth = 6;
constexpr int kValidTurns = 5;

constexpr char kDot = '\xFE';  // small square
constexpr char kDoubleTopLeft = '\xC9';
constexpr char kDoubleTopRight = '\xBB';
constexpr char kDoubleBottomLeft = '\xC8';
constexpr char kDoubleBottomRight = '\xBC';
constexpr char kDoubleHorizontal = '\xCD';
constexpr char kDoubleVertical = '\xBA';
constexpr char kLeftGuillemet = '\xAE';
constexpr char kRightGuillemet = '\xAF';

char UpperKey(char key) { return static_cast<char>(std::toupper(static_cast<unsigned char>(key))); }

const Good& GoodAt(int row) { return kGoods[static_cast<size_t>(row - kFirstRow)]; }

void Bell() { DoorWrite("\a", false); }

void ClearRow(int row) {
  DoorGotoXY(1, static_cast<uint8_t>(row));
  DoorClearEol();
}

// An amount in the SEND cell (last digit in column 17) or the RECEIVE cell
// (from column 33); blank when it is 0.
void ShowAmount(bool send, int row, int32_t amount, std::string_view colour) {
  std::string text = amount == 0 ? std::string() : FitNumber(amount, kCellWidth);
  if (send) {
    WriteAt(kSendAmountEnd - kCellWidth + 1, row, Colored(colour, PadLeft(text, kCellWidth)));
  } else {
    text.resize(kCellWidth, ' ');
    WriteAt(kReceiveAmount, row, Colored(colour, text));
  }
}

void BlankAmounts(bool send) {
  for (int row = kFirstRow; row <= kLastRow + 1; ++row)
    WriteAt(send ? kSendAmountEnd - kCellWidth + 1 : kReceiveAmount, row, std::string(kCellWidth, ' '));
}

// A key legend padded with blanks, so that a shorter legend drawn over a longer
// one leaves nothing of it behind.
std::string PaddedLegend(std::string_view key, std::string_view text) {
  const size_t shown = key.size() + 2 + text.size();
  return KeyLegend(key, text) + std::string(shown < 16 ? 16 - shown : 0, ' ');
}

void DrawComposerKeys() {
  SelectStatusPanel();
  WriteAt(6, 1, Colored(color::kBrightYellow, "Available Keys:"));
  WriteAt(6, 3, PaddedLegend("N", "Next Planet"));
  WriteAt(6, 4, PaddedLegend("P", "Prev. Planet"));
  WriteAt(6, 5, PaddedLegend("8", "Up"));
  WriteAt(6, 6, PaddedLegend("ENTER", "Selects"));
  WriteAt(6, 7, PaddedLegend("2", "Down"));
  WriteAt(6, 8, PaddedLegend("S", "Send Trans."));
  WriteAt(6, 9, PaddedLegend("X", "Exit"));
  SelectContentPanel();
}

void ShowComposerKeys() {
  DrawComposerKeys();
  quickStatusDrawn = false;
  SetPanelView(Panel::kStatus, DrawComposerKeys);
}

void ShowComposerHelp() {
  const auto keys = [](std::string_view a, std::string_view b) {
    return Colored(color::kBrightGreen, "[") + Colored(color::kBrightYellow, a) + Colored(color::kBrightWhite, "/") +
           Colored(color::kBrightYellow, b) + Colored(color::kBrightGreen, "]");
  };
  const auto key = [](std::string_view k) {
    return Colored(color::kBrightGreen, "[") + Colored(color::kBrightYellow, k) + Colored(color::kBrightGreen, "]");
  };
  WriteAt(5, 16, Colored(color::kBrightWhite, "Select Planet to trade with by hitting the"));
  WriteAt(5, 17,
          keys("N", "P") + Colored(color::kBrightWhite, " keys.  Hit ") + keys("2", "8") +
              Colored(color::kBrightWhite, " to move the cursor"));
  WriteAt(6, 18,
          Colored(color::kBrightWhite, "to different items and ") + key("ENTER") +
              Colored(color::kBrightWhite, " to Toggle"));
  WriteAt(8, 19,
          Colored(color::kBrightWhite, "active items. ") + key("S") + Colored(color::kBrightWhite, " Sends Transaction."));
}

void ShowPartnerName(const PlanetRecord& partner = OtherPlanet) {
  std::string name(partner.planetName.view());
  if (name.size() < 20) name.resize(20, ' ');
  WriteAt(21, 2, Colored(color::kBrightRed, name));
}

// Steps the partner to the next (or previous) planet that is not the player's own.
void StepPartner(int& index, bool forward) {
  const int count = PlanetsListed(CurrentGameRecord);
  for (int tries = 0; tries < count; ++tries) {
    if (forward)
      NextPlanet(index);
    else
      PreviousPlanet(index);
    if (OtherPlanet.planetName != CurrentPlanet.planetName) break;
  }
  ShowPartnerName();
}

// The composer's screen as it stands, for drawing it anew: the partner, the
// amounts chosen, the cell being set, and how the offer ended.
struct ComposerView {
  PlanetRecord partner;
  TransactionRecord record;
  int selectedRow = 0, selectedColumn = 0;  // 0: no cell being set
  int cursorRow = 0, cursorColumn = 0;      // the grid cursor's brackets; 0: erased
  bool confirming = false;
  std::string ending;  // with its colour, at (15, 18)
  int endingCol = 0, endingRow = 0;
  bool nothingToTrade = false;  // said below the ending
};

ComposerView composerView;

void DrawConfirmation(const TransactionRecord& record);
void NoteComposerView();

void ShowComposerEnding(int col, int row, std::string text) {
  WriteAt(col, row, text);
  composerView.ending = std::move(text);
  composerView.endingCol = col;
  composerView.endingRow = row;
  NoteComposerView();
}

void DrawComposer(const ComposerView& v) {
  DrawTradeGrid(true);
  ShowComposerHelp();
  ShowPartnerName(v.partner);
  ShowOwnAmounts();
  ShowOtherAmounts(v.partner);
  for (const Good& good : kGoods) {
    if (const int32_t sent = v.record.sendGoods.*good.slot; sent != 0)
      ShowAmount(true, good.row, sent, color::kBrightWhite);
    if (const int32_t asked = v.record.receiveGoods.*good.slot; asked != 0)
      ShowAmount(false, good.row, asked, color::kBrightWhite);
  }
  if (v.cursorRow != 0) {
    WriteAt(v.cursorColumn - 1, v.cursorRow, Colored(color::kBrightRed, "["));
    WriteAt(v.cursorColumn + 1, v.cursorRow, "]");
  }
  if (v.selectedRow != 0) {
    // The cell being set keeps the cursor's brackets around its lit dot.
    WriteAt(v.selectedColumn - 1, v.selectedRow,
            Colored(color::kBrightRed, "[") + Colored(color::kBrightCyan, std::string(1, kDot)) +
                Colored(color::kBrightRed, "]"));
  }
  if (v.confirming || !v.ending.empty()) DrawConfirmation(v.record);
  if (!v.ending.empty()) {
    ClearRow(17);
    ClearRow(18);
    WriteAt(v.endingCol, v.endingRow, v.ending);
  }
  if (v.nothingToTrade) WriteAt(12, 19, Colored(color::kBrightWhite, "Nothing to Send or Receive"));
}

void NoteComposerView() {
  composerView.partner = OtherPlanet;
  SetPanelView(Panel::kContent, [v = composerView] { DrawComposer(v); });
}

void DrawAmountKeys() {
  SelectStatusPanel();
  WriteAt(6, 3, Colored(color::kBrightWhite, "Select Amount  "));
  WriteAt(6, 4, std::string(16, ' '));
  WriteAt(6, 5, PaddedLegend("6", "Add"));
  WriteAt(6, 6, PaddedLegend("ENTER", "UnSelects"));
  WriteAt(6, 7, PaddedLegend("4", "Subtract"));
  WriteAt(6, 8, std::string(15, ' '));
  WriteAt(6, 9, std::string(8, ' '));
}

void AdjustAmount(int32_t& amount, int32_t step, int row, bool send, int64_t limit) {
  for (;;) {
    NoteKeyWait();
    const char key = UpperKey(DoorReadKey());
    if (key == kEnterKey) return;
    if (key != '6' && key != '4') continue;
    const int64_t changed = int64_t{amount} + (key == '6' ? step : -step);
    amount = static_cast<int32_t>(std::clamp<int64_t>(changed, 0, std::max<int64_t>(0, limit)));
    ShowAmount(send, row, amount, color::kBrightWhite);
    TradeGoods& shownSide = send ? composerView.record.sendGoods : composerView.record.receiveGoods;
    shownSide.*(GoodAt(row).slot) = amount;
    NoteComposerView();
  }
}

void SelectAmount(TransactionRecord& record, int row, int column) {
  DrawAmountKeys();
  quickStatusDrawn = false;
  SetPanelView(Panel::kStatus, [] {
    DrawComposerKeys();
    DrawAmountKeys();
  });
  SelectContentPanel();

  const Good& good = GoodAt(row);
  const bool send = column == kSendColumn;
  WriteAt(column, row, Colored(color::kBrightCyan, std::string(1, kDot)));
  composerView.record = record;
  composerView.selectedRow = row;
  composerView.selectedColumn = column;
  NoteComposerView();
  TradeGoods& side = send ? record.sendGoods : record.receiveGoods;
  AdjustAmount(side.*good.slot, good.step, row, send, good.stock(send ? CurrentPlanet : OtherPlanet));
  WriteAt(column, row, Colored(color::kBlue, std::string(1, kDot)));
  composerView.record = record;
  composerView.selectedRow = 0;
  NoteComposerView();
  ShowComposerKeys();
}

bool NothingToTrade(const TransactionRecord& record) {
  return int64_t{record.cost} + record.sendGoods.credits + record.receiveGoods.credits == 0;
}

void DrawConfirmation(const TransactionRecord& record) {
  for (int row = 16; row <= 20; ++row) ClearRow(row);
  WriteAt(3, 16,
          Colored(color::kBrightCyan, "To") + Colored(color::kBrightRed, ": ") +
              Colored(color::kBrightWhite, record.toPlanet.view()));
  WriteAt(29, 16,
          Colored(color::kBrightCyan, "Your Cost") + Colored(color::kBrightRed, ": ") +
              Colored(color::kBrightWhite, std::to_string(record.cost)));
  WriteAt(4, 17, Colored(color::kBrightWhite, "This Transaction is Valid For 5 Turns"));
  const auto key = [](std::string_view k) {
    return Colored(color::kBrightGreen, "[") + Colored(color::kBrightYellow, k) + Colored(color::kBrightGreen, "]");
  };
  WriteAt(9, 18,
          key("ENTER") + Colored(color::kBrightWhite, " to Send,") + " " + key("A") +
              Colored(color::kBrightWhite, " to Abort"));
}

char ConfirmTransaction(TransactionRecord& record) {
  record.cost = TransactionCost(record, CurrentPlanet, OtherPlanet);
  DrawConfirmation(record);
  composerView.record = record;
  composerView.confirming = true;
  NoteComposerView();
  NoteKeyWait();
  char choice = 0;
  do choice = UpperKey(DoorReadKey());
  while (choice != kEnterKey && choice != 'A');
  record.validUntilTurn = static_cast<int16_t>(CurrentGameRecord.turn + kValidTurns);
  ClearRow(17);
  ClearRow(18);
  const bool sent = choice == kEnterKey && !NothingToTrade(record);
  composerView.record = record;
  ShowComposerEnding(15, 18, Colored(color::kBrightRed, sent ? "Transaction Sent!" : "Transaction Aborted!"));
  return choice;
}

// The state of the offer browser.
// How often the viewer counts the offers again when one it counted is gone.
constexpr int kViewerRecounts = 3;

struct Viewer {
  int open = 0;  // offers open for the player
  int k = 1;     // position of the offer shown, 1..open
  TransactionRecord record;
  int64_t index = 0;
  bool originatorFound = false;
  // Refusals of an acceptance, below the validity line; the next key clears them.
  MessagePlace message{7, 19, 42};

  void Next() { k = k + 1 > open ? 1 : k + 1; }
  void Previous() { k = k - 1 < 1 ? open : k - 1; }
  void Recount() { open = CountOpenTransactions(CurrentPlanet.planetName.view()); }
};

void ShowTransactionsTabSteady() {
  CurrentPlanet.newTransactionsFlag = 0;
  ShowIndicators();
  SelectContentPanel();
}

void DrawViewMenu() {
  SelectMenuPanel();
  WriteAt(7, 2, Colored(color::kBrightYellow, "View Transactions"));
  WriteAt(4, 3, std::string(24, ' '));
  constexpr std::array<std::pair<char, std::string_view>, 6> kItems = {{
      {'A', "Accept Transaction"},
      {'H', "Hold Transaction"},
      {'D', "Delete Transaction"},
      {'N', "Next Transaction"},
      {'P', "Previous Trans."},
      {'X', "Exit"},
  }};
  for (size_t i = 0; i < kItems.size(); ++i) {
    std::string text(kItems[i].second);
    text.resize(20, ' ');
    WriteAt(4, 4 + static_cast<int>(i), " " + MenuChoice(kItems[i].first, text));
  }
}

// The own name over the SEND side: a name of 4 to 11 characters gets up to
// four trailing blanks, then the whole is centred in the side's 20 columns.
void ShowOwnName() {
  std::string name(CurrentPlanet.planetName.view());
  const int length = static_cast<int>(name.size());
  if (length >= 4 && length <= 11) name.append(static_cast<size_t>(std::min(length - 3, 4)), ' ');
  WriteAt((20 - static_cast<int>(name.size())) / 2 + 1, 3, Colored(color::kBrightYellow, name));
}

// The originator's name over the RECEIVE side, padded to 20 characters so that
// it covers the name shown before.
void ShowOriginatorName(std::string_view originator) {
  std::string name(originator);
  const int length = static_cast<int>(name.size());
  if (length >= 4 && length <= 11) name.insert(0, static_cast<size_t>(std::min(length - 3, 5)), ' ');
  for (bool after = true; name.size() < 20; after = !after) {
    if (after)
      name.push_back(' ');
    else
      name.insert(name.begin(), ' ');
  }
  WriteAt((20 - static_cast<int>(name.size())) / 2 + 28, 3, Colored(color::kBrightYellow, name));
}

void ShowOfferAmounts(const TransactionRecord& record, bool blank) {
  for (const Good& good : kGoods) {
    // From the recipient's side: what he gives under SEND, what he gets under RECEIVE.
    ShowAmount(true, good.row, blank ? 0 : record.receiveGoods.*good.slot, color::kBrightWhite);
    ShowAmount(false, good.row, blank ? 0 : record.sendGoods.*good.slot, color::kBrightWhite);
  }
}

void AcceptTransaction(Viewer& viewer) {
  SelectContentPanel();
  if (!viewer.originatorFound) {
    viewer.message.Show(color::kBrightWhite, "The sender is no longer in this game.");
    return;
  }
  if (!TransactionFits(viewer.record)) {
    viewer.message.Show(color::kBrightWhite, "  No room to store what would be traded");
    return;
  }
  if (!SettleTransaction(viewer.record)) {
    viewer.message.Show(color::kBrightWhite, "   Insufficient Resources for Transaction");
    return;
  }
  viewer.record.done = 1;
  RewriteTransaction(viewer.record, viewer.index);
  viewer.Recount();
  viewer.Previous();
  WriteTradingNews(viewer.record);
  OtherPlanet.newNewsFlag = 1;
  SavePlanet(OtherPlanet);
  // Both sides' stocks changed: the originator's as well as the own.
  ShowOwnAmounts();
  ShowOtherAmounts();
  QuickStatusRefresh();
  SelectContentPanel();
}

void DrawBrowseFrame() {
  DrawTradeGrid(false);
  WriteAt(14, 2, Colored(color::kBrightCyan, "Transaction"));
  WriteAt(16, 17, Colored(color::kBrightCyan, "Valid Until Turn") + Colored(color::kBrightRed, ":"));
  ShowOwnName();
}

// "k of n" owns the rest of its row (columns 26 to 49), the validity turn the
// rest of its own, so a count or turn of three digits shown before leaves
// nothing behind.
constexpr size_t kPositionRoom = 24;
constexpr Field kValidTurnField{34, 17, 2, 6};

void ShowOfferPosition(const Viewer& viewer) {
  const std::string k = IntToStr(viewer.k, 2), open = IntToStr(viewer.open, 2);
  const size_t shown = k.size() + 4 + open.size();
  WriteAt(26, 2,
          Colored(color::kBrightWhite, k) + Colored(color::kBrightCyan, " of ") + Colored(color::kBrightWhite, open) +
              std::string(shown < kPositionRoom ? kPositionRoom - shown : 0, ' '));
}

void ShowOffer(const Viewer& viewer, const PlanetRecord& originator, bool amounts = true) {
  ShowOtherAmounts(originator);
  WriteNumber(kValidTurnField, viewer.record.validUntilTurn, color::kBrightYellow);
  ShowOriginatorName(viewer.record.fromPlanet.view());
  ShowOfferAmounts(viewer.record, !amounts);
}

// The browser as a screen drawn anew shows it: the offer with its originator.
// Leaving it, the offer's amounts are blanked.
void SetBrowseView(const Viewer& viewer, bool amounts = true) {
  SetPanelView(Panel::kContent, [viewer, originator = OtherPlanet, amounts] {
    DrawBrowseFrame();
    ShowOwnAmounts();
    ShowOfferPosition(viewer);
    ShowOffer(viewer, originator, amounts);
    viewer.message.Redraw();
  });
  SetPanelView(Panel::kMenu, [] {
    DrawTradeMenu();
    DrawViewMenu();
  });
}

void BrowseOffers() {
  Viewer viewer;
  viewer.Recount();
  DrawBrowseFrame();
  DrawViewMenu();
  SelectContentPanel();
  int menuRow = 4;
  ShowOwnAmounts();
  char key = 0;
  int misses = 0;
  do {
    SelectContentPanel();
    ShowOfferPosition(viewer);
    if (!FindOpenTransaction(CurrentPlanet.planetName.view(), viewer.k, viewer.record, viewer.index)) {
      // Fewer offers than counted (the file changed under the viewer): count
      // again, a few times at most, then leave the viewer rather than spin
      // while another node keeps changing the file.
      if (++misses > kViewerRecounts) break;
      viewer.Recount();
      viewer.k = 1;
      continue;
    }
    misses = 0;
    OtherPlanet = PlanetRecord{};
    viewer.originatorFound = FindPlanetRecord(viewer.record.fromPlanet.view(), OtherPlanet) >= 0;
    ShowOffer(viewer, OtherPlanet);
    SetBrowseView(viewer);

    SelectMenuPanel();
    for (;;) {
      HotkeyMenu(4, 9, 5, 1, menuRow, key, "AHDNPX");
      key = UpperKey(key);
      if (std::string_view("AHDNPX").find(key) != std::string_view::npos) break;
    }
    SelectContentPanel();
    viewer.message.Clear();
    switch (key) {
      case 'A':
        AcceptTransaction(viewer);
        break;
      case 'H':
        viewer.record.held = 1;
        viewer.Next();
        RewriteTransaction(viewer.record, viewer.index);
        break;
      case 'D':
        viewer.record.done = 1;
        RewriteTransaction(viewer.record, viewer.index);
        viewer.Recount();
        viewer.Previous();
        break;
      case 'N':
        viewer.Next();
        break;
      case 'P':
        viewer.Previous();
        break;
      default:
        break;
    }
    SelectContentPanel();
    ShowOfferAmounts(viewer.record, true);
    // The count as it is now (an accepted or deleted last offer leaves none).
    ShowOfferPosition(viewer);
    SetBrowseView(viewer, false);
  } while (key != 'X' && viewer.open > 0);

  if (CountPendingTransactions(CurrentPlanet.planetName.view()) == 0) ShowTransactionsTabSteady();
  SavePlanet(CurrentPlanet);
}

}  // namespace

void DrawTradeGrid(bool withTitle) {
  ClearContentPanel();
  if (withTitle) WriteAt(7, 2, Colored(color::kBrightYellow, "Trading With: "));
  const std::string rule(11, kDoubleHorizontal);
  WriteAt(2, 4,
          Colored(color::kBrightWhite, "      SEND       ") +
              Colored(color::kBrightRed, std::string(1, kDoubleTopLeft) + rule + kDoubleTopRight) +
              Colored(color::kBrightWhite, "     RECEIVE"));
  const std::string bar(1, kDoubleVertical);
  WriteAt(2, 5,
          Colored(color::kBrightCyan, "CURRENT   AMOUNT ") + Colored(color::kBrightRed, bar) +
              Colored(color::kBrightCyan, "   ITEMS   ") + Colored(color::kBrightRed, bar) +
              Colored(color::kBrightCyan, " AMOUNT   CURRENT"));
  for (const Good& good : kGoods) {
    WriteAt(kSendColumn, good.row, Colored(color::kBlue, std::string(1, kDot)));
    WriteAt(kReceiveColumn, good.row, std::string(1, kDot));
    WriteAt(18, good.row, Colored(color::kBrightRed, std::string(1, kLeftGuillemet) + bar));
    WriteAt(31, good.row, bar + kRightGuillemet);
    WriteAt(good.nameColumn, good.row, Colored(color::kBrightGreen, good.name));
  }
  WriteAt(19, 15,
          Colored(color::kBrightRed, std::string(1, kDoubleBottomLeft) + rule + kDoubleBottomRight));
}

void ShowOwnAmounts() {
  for (const Good& good : kGoods) {
    // Seven columns up to the SEND selector: a stock too wide for them is shortened.
    const std::string text = " " + PadLeft(FitNumber(good.stock(CurrentPlanet), 6), 6);
    WriteAt(std::max(1, 8 - static_cast<int>(text.size())), good.row, Colored(color::kBrightYellow, text));
  }
}

void ShowOtherAmounts() { ShowOtherAmounts(OtherPlanet); }

void ShowOtherAmounts(const PlanetRecord& other) {
  for (const Good& good : kGoods) {
    std::string text = FitNumber(good.stock(other), kAmountWidth);
    if (text.size() < kAmountWidth) text.resize(kAmountWidth, ' ');
    WriteAt(43, good.row, Colored(color::kBrightYellow, text));
  }
}

bool TransactionFits(const TransactionRecord& record) {
  for (const Good& good : kGoods) {
    const int64_t sent = record.sendGoods.*good.slot;
    const int64_t asked = record.receiveGoods.*good.slot;
    if (good.stock(CurrentPlanet) + sent - asked > good.most) return false;
    if (good.stock(OtherPlanet) + asked - sent > good.most) return false;
  }
  return true;
}

bool SettleTransaction(const TransactionRecord& record) {
  if (!TransactionAmountsValid(record) || !TransactionFits(record)) return false;
  for (const Good& good : kGoods) {
    if (good.stock(CurrentPlanet) < record.receiveGoods.*good.slot) return false;
    if (good.stock(OtherPlanet) < record.sendGoods.*good.slot) return false;
  }
  for (const Good& good : kGoods) {
    const int64_t sent = record.sendGoods.*good.slot;
    const int64_t asked = record.receiveGoods.*good.slot;
    good.store(CurrentPlanet, good.stock(CurrentPlanet) + sent - asked);
    good.store(OtherPlanet, good.stock(OtherPlanet) + asked - sent);
  }
  const int64_t credits = int64_t{OtherPlanet.credits} - record.cost;
  if (credits < 0) {
    OtherPlanet.loan = static_cast<int32_t>(std::min<int64_t>(int64_t{OtherPlanet.loan} - credits,
                                                              std::numeric_limits<int32_t>::max()));
    OtherPlanet.credits = 0;
  } else {
    OtherPlanet.credits = static_cast<int32_t>(credits);
  }
  return true;
}

void WriteTradingNews(const TransactionRecord& record) {
  NewsRecord news;
  news.toPlanet = record.fromPlanet.view();
  news.fromPlanet = record.toPlanet.view();
  news.sentTurn = CurrentGameRecord.turn;
  news.lines[0] = std::string(14, ' ') + Colored(color::kBrightWhite, "Subject") + Colored(color::kBrightRed, ": ") +
                  Colored(color::kBrightCyan, "Trading!");
  news.lines[3] = std::string(7, ' ') + Colored(color::kBrightWhite, std::string(record.toPlanet.view()) +
                                                                         " has accepted your");
  news.lines[4] = "     transaction you sent him.  The";
  news.lines[5] = "     appropriate resources have been added";
  news.lines[6] = "     to/taken from your inventory.";
  AppendNewsRecord(news);
}

void SendTransactions() {
  if (CurrentGameRecord.playerCount < 2) return;
  TransactionRecord record;
  record.fromPlanet = CurrentPlanet.planetName.view();
  BlankStatusPanel();
  quickStatusDrawn = false;
  SelectContentPanel();
  int partner = -1;

  DrawTradeGrid(true);
  ShowComposerHelp();
  StepPartner(partner, true);
  ShowOwnAmounts();
  int row = kFirstRow;
  int column = kSendColumn;
  ShowComposerKeys();
  composerView = ComposerView{};
  composerView.record = record;

  char key = 0;
  for (;;) {
    ShowOtherAmounts();
    NoteComposerView();
    for (;;) {
      bool wrapped = false;
      CursorMenu(kFirstRow, kLastRow, column, 1, row, key, wrapped);
      if (wrapped) {
        column = column == kSendColumn ? kReceiveColumn : kSendColumn;
        row = key == '8' ? kLastRow : kFirstRow;
      }
      // The brackets stay drawn where the cursor stands (moved at the next wait).
      composerView.cursorRow = row;
      composerView.cursorColumn = column;
      NoteComposerView();
      key = UpperKey(key);
      if (key == kEnterKey) {
        const bool send = column == kSendColumn;
        if (GoodAt(row).stock(send ? CurrentPlanet : OtherPlanet) > 0)
          SelectAmount(record, row, column);
        else
          Bell();
      } else if (key == 'C') {
        record.sendGoods = TradeGoods{};
        record.receiveGoods = TradeGoods{};
        BlankAmounts(true);
        BlankAmounts(false);
        composerView.record = record;
        NoteComposerView();
      }
      if (key == 'N' || key == 'P' || key == 'S' || key == 'X') break;
    }
    if (key != 'N' && key != 'P') break;
    StepPartner(partner, key == 'N');
    record.receiveGoods = TradeGoods{};
    BlankAmounts(false);
    composerView.record = record;
  }

  if (key == 'S') {
    record.toPlanet = OtherPlanet.planetName.view();
    char choice = ConfirmTransaction(record);
    if (NothingToTrade(record)) {
      choice = 'A';
      WriteAt(12, 19, Colored(color::kBrightWhite, "Nothing to Send or Receive"));
      composerView.nothingToTrade = true;
    }
    if (choice != 'A') {
      AppendTransaction(record);
      OtherPlanet.newTransactionsFlag = 1;
      SavePlanet(OtherPlanet);
    }
  }
  WriteAt(column - 1, row, " ");
  WriteAt(column + 1, row, " ");
  composerView.cursorRow = 0;
  NoteComposerView();
  BlankStatusPanel();
  SelectMenuPanel();
}

void ViewTransactions() {
  ClearContentPanel();
  const std::string_view own = CurrentPlanet.planetName.view();
  const int open = FileExists(TransactionFileName(CurrentGame)) ? CountOpenTransactions(own) : 0;
  if (open == 0) {
    ClearArrivalFlag(&PlanetRecord::newTransactionsFlag);
    const auto draw = [] {
      ClearContentPanel();
      WriteAt(8, 5, Colored(color::kBrightWhite, "You have no Transactions waiting."));
      WriteAt(14, 6, "Try sending some!");
    };
    draw();
    SetPanelView(Panel::kContent, draw);
  } else {
    BrowseOffers();
  }
  SelectMenuPanel();
  DrawTradeMenu();
}
