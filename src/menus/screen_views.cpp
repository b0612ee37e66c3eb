/*
 * Keeps one drawer per panel in the session's screen state and runs them in turn to rebuild the
 * picture. While that happens the redrawing flag makes setting and forgetting views do nothing.
 * Key waits are reported to an observer when one is set.
 */
#include "menus/screen_views.h"

#include <string>
#include <utility>

#include "menus/screen.h"
#include "runtime/output.h"

namespace {

ScreenState& ScreenOf(const GameContext& ctx) { return ctx.door->screen; }

PanelDrawer& View(const GameContext& ctx, Panel panel) { return ScreenOf(ctx).views[static_cast<size_t>(panel)]; }

}  // namespace

void SetPanelView(const GameContext& ctx, Panel panel, PanelDrawer draw) {
  // Drawers may call the same functions that set views in normal play, as DrawTargetMenu does;
  // without this check a running drawer would replace itself.
  if (!ScreenOf(ctx).redrawing) View(ctx, panel) = std::move(draw);
}
void ForgetPanelView(const GameContext& ctx, Panel panel) {
  if (!ScreenOf(ctx).redrawing) View(ctx, panel) = nullptr;
}
PanelDrawer PanelViewOf(const GameContext& ctx, Panel panel) { return View(ctx, panel); }
bool PanelViewKnown(const GameContext& ctx, Panel panel) { return static_cast<bool>(View(ctx, panel)); }

void NoteMenuKeyWait(const GameContext& ctx, const BracketCursor& cursor) {
  if (ScreenOf(ctx).waitObserver) ScreenOf(ctx).waitObserver(&cursor);
}

void NoteKeyWait(const GameContext& ctx) {
  if (ScreenOf(ctx).waitObserver) ScreenOf(ctx).waitObserver(nullptr);
}

void SetKeyWaitObserver(const GameContext& ctx, KeyWaitObserver observer) {
  ScreenOf(ctx).waitObserver = std::move(observer);
}

void RedrawGameScreen(const GameContext& ctx, const BracketCursor* cursor) {
  ScreenState& screen = ScreenOf(ctx);
  screen.redrawing = true;
  // The header comes first because the panels are drawn inside its frame.
  for (Panel panel : {Panel::kHeader, Panel::kMenu, Panel::kStatus, Panel::kContent})
    if (PanelViewKnown(ctx, panel)) View(ctx, panel)();
  screen.redrawing = false;
  if (cursor == nullptr) return;
  DoorWindow(static_cast<uint8_t>(cursor->windowLeft), static_cast<uint8_t>(cursor->windowTop), 80, 24);
  WriteAt(cursor->col - 1, cursor->row, Colored(color::kBrightRed, "["));
  // Written without a colour, so it takes the bright red of the opening bracket just before it.
  WriteAt(cursor->col + cursor->width, cursor->row, "]");
}
