#include "menus/game_header.h"

#include <string>

#include "data/records.h"
#include "menus/quick_status.h"
#include "menus/screen.h"
#include "menus/screen_views.h"
#include "runtime/strings.h"

namespace {

// A turn number, right-aligned in 2 characters with the cell after it blank,
// so that a shorter number never leaves a digit of a longer one.
constexpr Field kTurnField{69, 2, 2, 3};
constexpr Field kLastTurnField{75, 2, 2, 3};
constexpr Field kGameNameField{38, 2, 20, 20, Align::kLeft};

void DrawHeaderValues(const GameContext& ctx) {
  SelectFullScreen();
  const GameRecord& g = ctx.record;
  WriteField(kGameNameField, g.gameName.view(), color::kBrightYellow);
  WriteNumber(kTurnField, g.turn);
  WriteNumber(kLastTurnField, g.lastTurnOfGame);
  ShowIndicators(ctx);
}

void DrawWholeHeader(const GameContext& ctx) {
  SelectFullScreen();
  WriteAt(1, 1, "");
  DrawScreenFrame();
  DrawGameTitle();
  DrawHeaderValues(ctx);
}

}  // namespace

void DrawGameTitle() {
  SelectFullScreen();
  WriteAt(5, 2, Colored(color::kBrightWhite, "Vantorum"));
}

void ShowGameHeader(const GameContext& ctx) {
  DrawHeaderValues(ctx);
  SetPanelView(ctx, Panel::kHeader, [&ctx] { DrawWholeHeader(ctx); });
}
