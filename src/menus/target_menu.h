// What the attack screens (military and covert) share: the screen that asks,
// says when the caller is alone, and steps through the targets and tries;
// its submenu; and the rows their results clear.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "data/game_context.h"
#include "menus/choices.h"

// Clears the row of the panel in use from the column to its end.
void ClearRowFrom(int col, int row);

// How far an attack screen got: its head drawn, the question asked, the
// caller found alone in the game, or the targets offered.
enum class TargetPhase { kHead, kAsked, kAlone, kTargets };

// Rows 13, 7 and 8 cleared once the question is answered (for the alone
// notice or the target labels), and the alone notice itself, as the phase
// leaves them (for a screen drawn anew).
void DrawTargetPhase(TargetPhase phase);

// The target submenu: its heading, Next Planet, Previous Planet, the attack's
// own row, the abort row, each `width` wide, under the menu's title line.
struct TargetMenuLook {
  std::string_view heading;
  char actionKey;
  std::string_view actionText;
  std::string_view abortText;
  size_t width;
  std::string (*titleLine)();
};
// The submenu's rows 5 to 8 as choices (the keys the cursor takes).
std::array<Choice, 4> TargetChoices(const TargetMenuLook& look);
void DrawTargetMenu(const GameContext& ctx, const TargetMenuLook& look);

// One visit to an attack screen: the head, a refusal or the question (y/N),
// the alone notice, then the target loop (N, P, the attack's key, A) over the
// other planets. A screen says what it draws and what its attack does.
class TargetScreen {
 public:
  explicit TargetScreen(GameContext& ctx) : ctx_(ctx) {}
  TargetScreen(const TargetScreen&) = delete;
  TargetScreen& operator=(const TargetScreen&) = delete;
  virtual ~TargetScreen() = default;
  void Run();

 protected:
  GameContext& ctx_;

 private:
  bool Opened();
  void TargetLoop();

  virtual void DrawHead() = 0;
  // Shows why the screen cannot go on (and leaves the menu panel selected);
  // false when it may.
  virtual bool Refused() = 0;
  virtual void DrawQuestion() = 0;
  virtual void DrawTargetLabels() = 0;
  virtual TargetMenuLook MenuLook() const = 0;
  // The screen's state changed: a screen drawn anew shows it now.
  virtual void NoteView() = 0;
  virtual void SetPhase(TargetPhase phase) = 0;
  // The target offered now: its fields drawn and noted.
  virtual void ShowTarget() = 0;
  // Another target: the last attempt's result is not about it.
  virtual void ClearResults() = 0;
  // The attack's key; true when the screen ends.
  virtual bool Act() = 0;
};
