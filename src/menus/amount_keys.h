// The keys of every amount dialog, in one place: 6 and 4 move the amount one
// step up or down (the dialog's own step), 9 and 3 ten such steps, 7 sets the
// largest amount the dialog allows and 1 the smallest (Home, End, PgUp and PgDn
// arrive as 7, 1, 9 and 3, as on a keypad with Num Lock off), and = opens a
// typed amount in the dialog's own field. Each key acts once, whatever the
// timing, so a scripted or seeded run repeats.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct DoorSession;  // door/door_session.h

#include "menus/screen.h"
#include "menus/screen_views.h"

struct AmountDial {
  int64_t low = 0, high = 0;  // the amounts the dialog allows (high below low counts as low)
  // One press of 6 (up) or 4 (down) from the amount: the dialog's step and its
  // rule at the limits. Empty: steps of 1 held within low and high.
  std::function<int64_t(int64_t amount, bool up)> step;
};

inline constexpr char kTypedAmountKey = '=';

// Whether the key changes an amount: 1 3 4 6 7 9 or =.
bool IsAmountKey(char key);
// The legend of the keys besides 4 and 6 (35 columns): "[9/3] Ten [7/1] Most/Least [=] Type".
std::string AmountKeysLegend();
// The amount after one of 1 3 4 6 7 9; any other key leaves it as it is.
int64_t AmountAfterKey(const AmountDial& dial, int64_t amount, char key);

// Where the typed amount is shown and how the screen is drawn anew meanwhile:
// the field of the dialog's amount, the panel it lies in (whose view is
// wrapped so a redraw shows the digits typed so far) and the colour.
struct AmountField {
  Field field;
  Panel panel = Panel::kContent;
  std::string_view colour = {};
};

// The typed amount after =: digits (no more than the dialog's largest amount
// has) and Backspace; ENTER takes it, held within low and high; ENTER on an
// empty field, ESC, or Backspace on an empty field keep the old amount.
// Cursor keys and every other key type nothing. The field is left showing the
// digits typed; the caller shows the amount returned.
int64_t ReadTypedAmount(const GameContext& ctx, const AmountDial& dial, int64_t amount, const AmountField& where);

// One key of an amount dialog: = reads a typed amount, 1 3 4 6 7 9 step it;
// the amount after the key.
int64_t AmountAfter(const GameContext& ctx, const AmountDial& dial, int64_t amount, char key, const AmountField& where);
