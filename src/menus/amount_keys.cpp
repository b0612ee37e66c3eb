/*
 * Turns one keypress in an amount dialog into a new amount. Stepping keys are worked out at once
 * from the dial's limits and step rule, while = enters a loop that reads digits until a key ends
 * it. Nothing is stored between calls: the caller passes the current amount in and keeps the one
 * returned.
 */
#include "menus/amount_keys.h"

#include <algorithm>
#include <string>
#include <utility>

#include "door/input.h"
#include "runtime/output.h"

namespace {

constexpr char kEscape = 0x1B;
constexpr char kBackspace = 0x08;
constexpr char kDelete = 0x7F;  // what most terminals send for Backspace
constexpr int kTenSteps = 10;

// Keeps the upper bound from falling below low, which std::clamp requires: low 5 with high 2 gives
// 5.
int64_t Highest(const AmountDial& dial) { return std::max(dial.low, dial.high); }

int64_t Held(const AmountDial& dial, int64_t amount) { return std::clamp(amount, dial.low, Highest(dial)); }

// A dial's own step is returned as it is, so that function must enforce the limits itself.
int64_t OneStep(const AmountDial& dial, int64_t amount, bool up) {
  if (dial.step) return dial.step(amount, up);
  return Held(dial, amount + (up ? 1 : -1));
}

// Repeats single steps so the dial's rule applies to each one; with default steps and high 100, 95
// goes up to 100.
int64_t Steps(const AmountDial& dial, int64_t amount, bool up, int count) {
  for (int i = 0; i < count; ++i) amount = OneStep(dial, amount, up);
  return amount;
}

// The digits of the largest amount: how many a typed amount may have.
size_t DigitsOf(int64_t value) { return std::to_string(std::max<int64_t>(value, 0)).size(); }

void SelectPanel(Panel panel) {
  switch (panel) {
    case Panel::kMenu: SelectMenuPanel(); return;
    case Panel::kStatus: SelectStatusPanel(); return;
    case Panel::kContent: SelectContentPanel(); return;
    case Panel::kHeader: SelectFullScreen(); return;
  }
}

void ShowTyped(const AmountField& where, const std::string& typed) {
  WriteField(where.field, typed, where.colour);
}

}  // namespace

bool IsAmountKey(char key) { return key != 0 && std::string_view("134679=").find(key) != std::string_view::npos; }

std::string AmountKeysLegend() {
  return KeyLegend("9/3", " Ten ") + KeyLegend("7/1", " Most/Least ") + KeyLegend("=", " Type");
}

int64_t AmountAfterKey(const AmountDial& dial, int64_t amount, char key) {
  switch (key) {
    case '6': return OneStep(dial, amount, true);
    case '4': return OneStep(dial, amount, false);
    case '9': return Steps(dial, amount, true, kTenSteps);
    case '3': return Steps(dial, amount, false, kTenSteps);
    case '7': return Highest(dial);
    case '1': return dial.low;
    default: return amount;
  }
}

int64_t ReadTypedAmount(const GameContext& ctx, const AmountDial& dial, int64_t amount, const AmountField& where) {
  const PanelDrawer base = PanelViewOf(ctx, where.panel);
  const size_t most = DigitsOf(Highest(dial));
  std::string typed;
  for (;;) {
    ShowTyped(where, typed);
    // Each pass wraps the original view, not the previous wrapper, so wrappers don't nest as
    // digits are typed.
    if (base)
      SetPanelView(ctx, where.panel, [base, where, typed] {
        base();
        SelectPanel(where.panel);
        ShowTyped(where, typed);
      });
    NoteKeyWait(ctx);
    const char key = DoorReadKey(*ctx.door);
    // Cursor keys arrive as digits, so this test must come before the digit test.
    if (DoorLastKeyWasCursor(*ctx.door)) continue;
    if (key >= '0' && key <= '9') {
      if (typed.size() < most)
        typed.push_back(key);
      else
        DoorWrite("\a", false);
    } else if (key == kBackspace || key == kDelete) {
      if (typed.empty()) break;
      typed.pop_back();
    } else if (key == kEscape) {
      break;
    } else if (key == '\r') {
      // With limits 10 to 250, a typed 999 becomes 250 and 5 becomes 10.
      if (!typed.empty()) amount = Held(dial, std::stoll(typed));
      break;
    }
  }
  // Every break leads here, so the dialog's own view is put back however typing ends.
  if (base) SetPanelView(ctx, where.panel, base);
  return amount;
}

int64_t AmountAfter(const GameContext& ctx, const AmountDial& dial, int64_t amount, char key,
                    const AmountField& where) {
  if (key == kTypedAmountKey) return ReadTypedAmount(ctx, dial, amount, where);
  return AmountAfterKey(dial, amount, key);
}
