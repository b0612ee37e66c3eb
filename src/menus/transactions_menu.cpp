#include "menus/transactions_menu.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "door/input.h"
#include "menus/amount_keys.h"
#include "menus/arrival_flags.h"
#include "menus/choices.h"
#include "menus/cursor_menu.h"
#include "menus/quick_status.h"
#include "menus/screen.h"
#include "menus/screen_views.h"
#include "menus/trade_menu.h"
#include "rules/transactions.h"
#include "runtime/output.h"
#include "runtime/strings.h"

namespace {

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
// Where each good's name stands on its row (kFirstRow + its place in the
// goods table), centred between the bars.
constexpr std::array<int, kTradeGoods.size()> kNameColumns = {24, 24, 22, 24, 23, 24, 24, 23, 22};

constexpr char kDot = '\xFE';  // small square
constexpr char kDoubleTopLeft = '\xC9';
constexpr char kDoubleTopRight = '\xBB';
constexpr char kDoubleBottomLeft = '\xC8';
constexpr char kDoubleBottomRight = '\xBC';
constexpr char kDoubleHorizontal = '\xCD';
constexpr char kDoubleVertical = '\xBA';
constexpr char kLeftGuillemet = '\xAE';
constexpr char kRightGuillemet = '\xAF';


size_t GoodAt(int row) { return static_cast<size_t>(row - kFirstRow); }
int RowOf(size_t good) { return kFirstRow + static_cast<int>(good); }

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

// The amount cell of a row as a field (a typed amount is shown there).
Field CellOf(bool send, int row) {
  if (send) return Field{kSendAmountEnd - kCellWidth + 1, row, kCellWidth};
  return Field{kReceiveAmount, row, kCellWidth, 0, Align::kLeft};
}

const TradeGoods& Side(const TransactionRecord& record, bool send) { return send ? record.sendGoods : record.receiveGoods; }

void BlankAmounts(bool send) {
  for (int row = kFirstRow; row <= kLastRow + 1; ++row)
    WriteAt(send ? kSendAmountEnd - kCellWidth + 1 : kReceiveAmount, row, std::string(kCellWidth, ' '));
}

// The amounts of both sides of an offer (a side's 0 left blank).
void ShowSides(const TradeGoods& send, const TradeGoods& receive, bool blank) {
  for (size_t good = 0; good < kTradeGoods.size(); ++good) {
    const int32_t TradeGoods::*slot = kTradeGoods[good].slot;
    ShowAmount(true, RowOf(good), blank ? 0 : send.*slot, color::kBrightWhite);
    ShowAmount(false, RowOf(good), blank ? 0 : receive.*slot, color::kBrightWhite);
  }
}

std::string BracketedKey(std::string_view key) {
  return Colored(color::kBrightGreen, "[") + Colored(color::kBrightYellow, key) + Colored(color::kBrightGreen, "]");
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

void ShowComposerKeys(const GameContext& ctx) {
  DrawComposerKeys();
  QuickStatusOverwritten(ctx);
  SetPanelView(ctx, Panel::kStatus, DrawComposerKeys);
}

void ShowComposerHelp() {
  const auto keys = [](std::string_view a, std::string_view b) {
    return Colored(color::kBrightGreen, "[") + Colored(color::kBrightYellow, a) + Colored(color::kBrightWhite, "/") +
           Colored(color::kBrightYellow, b) + Colored(color::kBrightGreen, "]");
  };
  WriteAt(5, 16, Colored(color::kBrightWhite, "Select Planet to trade with by hitting the"));
  WriteAt(5, 17,
          keys("N", "P") + Colored(color::kBrightWhite, " keys.  Hit ") + keys("2", "8") +
              Colored(color::kBrightWhite, " to move the cursor"));
  WriteAt(6, 18,
          Colored(color::kBrightWhite, "to different items and ") + BracketedKey("ENTER") +
              Colored(color::kBrightWhite, " to Toggle"));
  WriteAt(8, 19,
          Colored(color::kBrightWhite, "active items. ") + BracketedKey("S") +
              Colored(color::kBrightWhite, " Sends Transaction."));
}

void ShowPartnerName(const PlanetRecord& partner) {
  std::string name(partner.planetName.view());
  if (name.size() < 20) name.resize(20, ' ');
  WriteAt(21, 2, Colored(color::kBrightRed, name));
}

void DrawAmountKeys() {
  SelectStatusPanel();
  WriteAt(6, 3, Colored(color::kBrightWhite, "Select Amount  "));
  WriteAt(6, 4, PaddedLegend("=", "Type"));
  WriteAt(6, 5, PaddedLegend("6", "Add"));
  WriteAt(6, 6, PaddedLegend("ENTER", "UnSelects"));
  WriteAt(6, 7, PaddedLegend("4", "Subtract"));
  WriteAt(6, 8, PaddedLegend("9/3", "Ten"));
  WriteAt(6, 9, PaddedLegend("7/1", "Most/Least"));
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
  WriteAt(9, 18,
          BracketedKey("ENTER") + Colored(color::kBrightWhite, " to Send,") + " " + BracketedKey("A") +
              Colored(color::kBrightWhite, " to Abort"));
}

// The composer's screen as it stands, for drawing it anew: the partner, the
// amounts chosen, the cell being set, and how the offer ended.
struct ComposerView {
  const PlanetRecord* own = nullptr;  // the player's planet, drawn as it is at the time
  PlanetRecord partner;
  TransactionRecord record;
  int selectedRow = 0, selectedColumn = 0;  // 0: no cell being set
  int cursorRow = 0, cursorColumn = 0;      // the grid cursor's brackets; 0: erased
  bool confirming = false;
  std::string ending;  // with its colour, at (15, 18)
  int endingCol = 0, endingRow = 0;
  bool nothingToTrade = false;  // said below the ending
  int32_t cost = 0;             // what the offer as composed would cost the player
};

// The offer's cost while it is composed, on the row between the title and the
// grid (free on this screen).
constexpr Field kComposedCostField{40, 3, 0, 11, Align::kLeft};

void ShowComposedCost(int32_t cost) {
  WriteAt(29, 3, Colored(color::kBrightCyan, "Your Cost") + Colored(color::kBrightRed, ": "));
  WriteNumber(kComposedCostField, cost, color::kBrightWhite);
}

// A letter on the grid moves the cursor to its good: O R E F T A B I $.
constexpr std::string_view kGoodLetters = "OREFTABI$";
static_assert(kGoodLetters.size() == kTradeGoods.size());

void DrawComposer(const GameContext& ctx, const ComposerView& v) {
  DrawTradeGrid(ctx, true);
  ShowComposerHelp();
  ShowPartnerName(v.partner);
  ShowComposedCost(v.cost);
  ShowOwnAmounts(*v.own);
  ShowOtherAmounts(v.partner);
  for (size_t good = 0; good < kTradeGoods.size(); ++good) {
    const int32_t TradeGoods::*slot = kTradeGoods[good].slot;
    if (const int32_t sent = v.record.sendGoods.*slot; sent != 0)
      ShowAmount(true, RowOf(good), sent, color::kBrightWhite);
    if (const int32_t asked = v.record.receiveGoods.*slot; asked != 0)
      ShowAmount(false, RowOf(good), asked, color::kBrightWhite);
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

// Trade menu S: one offer composed on the grid and, when confirmed, sent.
class Composer {
 public:
  explicit Composer(GameContext& ctx) : ctx_(ctx), record_(NewOffer(ctx)) { view_.own = &ctx.planet; }

  void Run() {
    BlankStatusPanel(ctx_);
    QuickStatusOverwritten(ctx_);
    SelectContentPanel();
    DrawTradeGrid(ctx_, true);
    ShowComposerHelp();
    Step(true);
    ShowOwnAmounts(ctx_.planet);
    ShowComposerKeys(ctx_);
    view_.record = record_;
    const char key = ChooseGoods();
    if (key == 'S') Send();
    WriteAt(column_ - 1, row_, " ");
    WriteAt(column_ + 1, row_, " ");
    view_.cursorRow = 0;
    NoteView();
    BlankStatusPanel(ctx_);
    SelectMenuPanel();
  }

 private:
  GameContext& ctx_;
  TransactionRecord record_;
  ComposerView view_;
  int partner_ = -1;  // the partner's slot
  int row_ = kFirstRow, column_ = kSendColumn;
  bool costShown_ = false;

  void NoteView() {
    view_.partner = ctx_.other;
    if (const int32_t cost = OfferCost(ctx_, record_); cost != view_.cost || !costShown_) {
      view_.cost = cost;
      costShown_ = true;
      ShowComposedCost(cost);
    }
    SetPanelView(ctx_, Panel::kContent, [&ctx = ctx_, v = view_] { DrawComposer(ctx, v); });
  }

  void Step(bool forward) {
    StepPartner(ctx_, partner_, forward);
    ShowPartnerName(ctx_.other);
  }

  // The grid until N, P, S or X; N and P step the partner and start the
  // RECEIVE side again. Returns S or X.
  char ChooseGoods() {
    for (;;) {
      ShowOtherAmounts(ctx_.other);
      NoteView();
      const char key = ChooseOnGrid();
      if (key != 'N' && key != 'P') return key;
      Step(key == 'N');
      record_.receiveGoods = TradeGoods{};
      BlankAmounts(false);
      view_.record = record_;
    }
  }

  // Keys on the grid until one that leaves it (N, P, S, X).
  char ChooseOnGrid() {
    char key = 0;
    for (;;) {
      bool wrapped = false;
      CursorMenu(ctx_, kFirstRow, kLastRow, column_, 1, row_, key, wrapped);
      if (wrapped) {
        column_ = column_ == kSendColumn ? kReceiveColumn : kSendColumn;
        row_ = key == '8' ? kLastRow : kFirstRow;
      }
      // The brackets stay drawn where the cursor stands (moved at the next wait).
      view_.cursorRow = row_;
      view_.cursorColumn = column_;
      NoteView();
      key = UpperKey(key);
      if (const size_t good = kGoodLetters.find(key); key != 0 && good != std::string_view::npos) {
        // The brackets move to the good's row in the same column.
        WriteAt(column_ - 1, row_, " ");
        WriteAt(column_ + 1, row_, " ");
        row_ = RowOf(good);
        view_.cursorRow = row_;
        NoteView();
      } else if (key == kEnterKey) {
        if (GoodOffered(ctx_, GoodAt(row_), column_ == kSendColumn))
          SelectAmount();
        else
          Bell();
      } else if (key == 'C') {
        record_.sendGoods = TradeGoods{};
        record_.receiveGoods = TradeGoods{};
        BlankAmounts(true);
        BlankAmounts(false);
        view_.record = record_;
        NoteView();
      }
      if (key == 'N' || key == 'P' || key == 'S' || key == 'X') return key;
    }
  }

  // ENTER on a good: its amount changed with 6 and 4 until ENTER again.
  void SelectAmount() {
    DrawAmountKeys();
    QuickStatusOverwritten(ctx_);
    SetPanelView(ctx_, Panel::kStatus, [] {
      DrawComposerKeys();
      DrawAmountKeys();
    });
    SelectContentPanel();
    WriteAt(column_, row_, Colored(color::kBrightCyan, std::string(1, kDot)));
    view_.record = record_;
    view_.selectedRow = row_;
    view_.selectedColumn = column_;
    NoteView();
    AdjustAmount();
    WriteAt(column_, row_, Colored(color::kBlue, std::string(1, kDot)));
    view_.record = record_;
    view_.selectedRow = 0;
    NoteView();
    ShowComposerKeys(ctx_);
  }

  void AdjustAmount() {
    const bool send = column_ == kSendColumn;
    for (;;) {
      NoteKeyWait(ctx_);
      const char key = DoorReadUpperKey(*ctx_.door);
      if (key == kEnterKey) return;
      if (!IsAmountKey(key)) continue;
      const size_t good = GoodAt(row_);
      const int64_t now = Side(record_, send).*kTradeGoods[good].slot;
      const AmountDial dial{0, OfferAmountLimit(ctx_, good, send), [this, good, send](int64_t value, bool up) -> int64_t {
                              SetOfferAmount(ctx_, record_, good, send, value);
                              return StepAmount(ctx_, record_, good, send, up);
                            }};
      const int32_t amount =
          SetOfferAmount(ctx_, record_, good, send,
                         AmountAfter(ctx_, dial, now, key, {CellOf(send, row_), Panel::kContent, color::kBrightWhite}));
      ShowAmount(send, row_, amount, color::kBrightWhite);
      view_.record = record_;
      NoteView();
    }
  }

  // S: the offer addressed, costed and confirmed (ENTER) or aborted (A).
  void Send() {
    record_.toPlanet = ctx_.other.planetName.view();
    record_.cost = OfferCost(ctx_, record_);
    DrawConfirmation(record_);
    view_.record = record_;
    view_.confirming = true;
    NoteView();
    NoteKeyWait(ctx_);
    char choice = 0;
    do choice = DoorReadUpperKey(*ctx_.door);
    while (choice != kEnterKey && choice != 'A');
    const SendOutcome outcome = SendOffer(ctx_, record_, choice == kEnterKey);
    ClearRow(17);
    ClearRow(18);
    view_.record = record_;
    ShowEnding(Colored(color::kBrightRed, outcome == SendOutcome::kSent ? "Transaction Sent!" : "Transaction Aborted!"));
    if (outcome == SendOutcome::kNothingToTrade) {
      WriteAt(12, 19, Colored(color::kBrightWhite, "Nothing to Send or Receive"));
      view_.nothingToTrade = true;
    }
  }

  void ShowEnding(std::string text) {
    WriteAt(15, 18, text);
    view_.ending = std::move(text);
    view_.endingCol = 15;
    view_.endingRow = 18;
    NoteView();
  }
};

// The state of the offer browser.
// How often the viewer counts the offers again when one it counted is gone.
constexpr int kViewerRecounts = 3;

struct Viewer {
  int open = 0;  // offers open for the player
  int k = 1;     // position of the offer shown, 1..open
  OpenOffer offer;
  // Refusals of an acceptance, below the validity line; the next key clears them.
  MessagePlace message{7, 19, 42};

  void Next() { k = k + 1 > open ? 1 : k + 1; }
  void Previous() { k = k - 1 < 1 ? open : k - 1; }
};

constexpr std::array<Choice, 6> kViewChoices = {{
    {'A', "Accept Transaction"},
    {'H', "Hold Transaction"},
    {'D', "Delete Transaction"},
    {'N', "Next Transaction"},
    {'P', "Previous Trans."},
    {'X', "Exit"},
}};

void DrawViewMenu() {
  SelectMenuPanel();
  WriteAt(7, 2, Colored(color::kBrightYellow, "View Transactions"));
  WriteAt(4, 3, std::string(24, ' '));
  for (size_t i = 0; i < kViewChoices.size(); ++i) {
    std::string text(kViewChoices[i].text);
    text.resize(20, ' ');
    // (appended: GCC 12 reports a false -Wrestrict for a literal + a temporary)
    WriteAt(4, 4 + static_cast<int>(i), std::string(" ").append(MenuChoice(kViewChoices[i].key, text)));
  }
}

// The own name over the SEND side: a name of 4 to 11 characters gets up to
// four trailing blanks, then the whole is centred in the side's 20 columns.
void ShowOwnName(std::string_view own) {
  std::string name(own);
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

// From the recipient's side: what he gives under SEND, what he gets under RECEIVE.
void ShowOfferAmounts(const TransactionRecord& record, bool blank) {
  ShowSides(record.receiveGoods, record.sendGoods, blank);
}

void DrawBrowseFrame(const GameContext& ctx, std::string_view own) {
  DrawTradeGrid(ctx, false);
  WriteAt(14, 2, Colored(color::kBrightCyan, "Transaction"));
  WriteAt(16, 17, Colored(color::kBrightCyan, "Valid Until Turn") + Colored(color::kBrightRed, ":"));
  ShowOwnName(own);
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
  WriteNumber(kValidTurnField, viewer.offer.record.validUntilTurn, color::kBrightYellow);
  ShowOriginatorName(viewer.offer.record.fromPlanet.view());
  ShowOfferAmounts(viewer.offer.record, !amounts);
}

// Trade menu V over open offers: each shown with its originator, answered with
// Accept, Hold or Delete, or passed with Next and Previous.
class Browser {
 public:
  explicit Browser(GameContext& ctx) : ctx_(ctx) {}

  void Run() {
    viewer_.open = OpenOfferCount(ctx_);
    DrawBrowseFrame(ctx_, OwnName());
    DrawViewMenu();
    SelectContentPanel();
    ShowOwnAmounts(ctx_.planet);
    char key = 0;
    int misses = 0;
    do {
      SelectContentPanel();
      ShowOfferPosition(viewer_);
      if (!ReadOpenOffer(ctx_, viewer_.k, viewer_.offer)) {
        // Fewer offers than counted (the file changed under the viewer): count
        // again, a few times at most, then leave the viewer rather than spin
        // while another node keeps changing the file.
        if (++misses > kViewerRecounts) break;
        viewer_.open = OpenOfferCount(ctx_);
        viewer_.k = 1;
        continue;
      }
      misses = 0;
      ShowOffer(viewer_, ctx_.other);
      SetView();
      key = ChooseAnswer();
      Answer(key);
      SelectContentPanel();
      ShowOfferAmounts(viewer_.offer.record, true);
      // The count as it is now (an accepted or deleted last offer leaves none).
      ShowOfferPosition(viewer_);
      SetView(false);
    } while (key != 'X' && viewer_.open > 0);

    if (FinishViewing(ctx_)) {
      ShowIndicators(ctx_);
      SelectContentPanel();
    }
  }

 private:
  GameContext& ctx_;
  Viewer viewer_;
  int menuRow_ = 4;

  std::string_view OwnName() const { return ctx_.planet.planetName.view(); }

  char ChooseAnswer() {
    SelectMenuPanel();
    const char key = Choose(ctx_, kViewChoices, 4, 5, menuRow_);
    SelectContentPanel();
    viewer_.message.Clear();
    return key;
  }

  void Answer(char key) {
    switch (key) {
      case 'A':
        Accept();
        break;
      case 'H':
        viewer_.Next();
        HoldOffer(ctx_, viewer_.offer);
        break;
      case 'D':
        viewer_.open = RefuseOffer(ctx_, viewer_.offer);
        viewer_.Previous();
        break;
      case 'N':
        viewer_.Next();
        break;
      case 'P':
        viewer_.Previous();
        break;
      default:
        break;
    }
  }

  void Accept() {
    SelectContentPanel();
    const AcceptResult result = AcceptOffer(ctx_, viewer_.offer);
    switch (result.outcome) {
      case AcceptOutcome::kOriginatorGone:
        viewer_.message.Show(color::kBrightWhite, "The sender is no longer in this game.");
        return;
      case AcceptOutcome::kNoRoom:
        viewer_.message.Show(color::kBrightWhite, "  No room to store what would be traded");
        return;
      case AcceptOutcome::kInsufficient:
        viewer_.message.Show(color::kBrightWhite, "   Insufficient Resources for Transaction");
        return;
      case AcceptOutcome::kAccepted:
        break;
    }
    viewer_.open = result.open;
    viewer_.Previous();
    // Both sides' stocks changed: the originator's as well as the own.
    ShowOwnAmounts(ctx_.planet);
    ShowOtherAmounts(ctx_.other);
    QuickStatusRefresh(ctx_);
    SelectContentPanel();
  }

  // The browser as a screen drawn anew shows it: the offer with its originator.
  // Leaving it, the offer's amounts are blanked.
  void SetView(bool amounts = true) {
    SetPanelView(ctx_, Panel::kContent,
                 [&ctx = ctx_, viewer = viewer_, own = &ctx_.planet, originator = ctx_.other, amounts] {
                   DrawBrowseFrame(ctx, own->planetName.view());
                   ShowOwnAmounts(*own);
                   ShowOfferPosition(viewer);
                   ShowOffer(viewer, originator, amounts);
                   viewer.message.Redraw();
                 });
    SetPanelView(ctx_, Panel::kMenu, [c = &ctx_] {
      DrawTradeMenu(*c);
      DrawViewMenu();
    });
  }
};

}  // namespace

void DrawTradeGrid(const GameContext& ctx, bool withTitle) {
  ClearContentPanel(ctx);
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
  for (size_t good = 0; good < kTradeGoods.size(); ++good) {
    const int row = RowOf(good);
    WriteAt(kSendColumn, row, Colored(color::kBlue, std::string(1, kDot)));
    WriteAt(kReceiveColumn, row, std::string(1, kDot));
    WriteAt(18, row, Colored(color::kBrightRed, std::string(1, kLeftGuillemet) + bar));
    WriteAt(31, row, bar + kRightGuillemet);
    WriteAt(kNameColumns[good], row, Colored(color::kBrightGreen, kTradeGoods[good].name));
  }
  WriteAt(19, 15,
          Colored(color::kBrightRed, std::string(1, kDoubleBottomLeft) + rule + kDoubleBottomRight));
}

void ShowOwnAmounts(const PlanetRecord& own) {
  for (size_t good = 0; good < kTradeGoods.size(); ++good) {
    // Seven columns up to the SEND selector: a stock too wide for them is shortened.
    const std::string text = std::string(" ").append(PadLeft(FitNumber(kTradeGoods[good].stock(own), 6), 6));
    WriteAt(std::max(1, 8 - static_cast<int>(text.size())), RowOf(good), Colored(color::kBrightYellow, text));
  }
}

void ShowOtherAmounts(const PlanetRecord& other) {
  for (size_t good = 0; good < kTradeGoods.size(); ++good) {
    std::string text = FitNumber(kTradeGoods[good].stock(other), kAmountWidth);
    if (text.size() < kAmountWidth) text.resize(kAmountWidth, ' ');
    WriteAt(43, RowOf(good), Colored(color::kBrightYellow, text));
  }
}

void SendTransactions(GameContext& ctx) {
  if (!TradingPossible(ctx)) return;
  Composer(ctx).Run();
}

void ViewTransactions(GameContext& ctx) {
  ClearContentPanel(ctx);
  if (OpenOffersWaiting(ctx) == 0) {
    ClearArrivalFlag(ctx, &PlanetRecord::newTransactionsFlag);
    const auto draw = [&ctx] {
      ClearContentPanel(ctx);
      WriteAt(8, 5, Colored(color::kBrightWhite, "You have no Transactions waiting."));
      WriteAt(14, 6, "Try sending some!");
    };
    draw();
    SetPanelView(ctx, Panel::kContent, draw);
  } else {
    Browser(ctx).Run();
  }
  SelectMenuPanel();
  DrawTradeMenu(ctx);
}
