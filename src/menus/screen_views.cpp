#include "menus/screen_views.h"

#include <array>
#include <string>
#include <utility>

#include "menus/screen.h"
#include "runtime/output.h"

namespace {

std::array<PanelDrawer, kPanelCount> views;
std::function<void(const BracketCursor*)> waitObserver;
bool redrawing = false;  // drawers run: their clearing and setting leave the views alone

PanelDrawer& View(Panel panel) { return views[static_cast<size_t>(panel)]; }

}  // namespace

void SetPanelView(Panel panel, PanelDrawer draw) {
  if (!redrawing) View(panel) = std::move(draw);
}
void ForgetPanelView(Panel panel) {
  if (!redrawing) View(panel) = nullptr;
}
PanelDrawer PanelViewOf(Panel panel) { return View(panel); }
bool PanelViewKnown(Panel panel) { return static_cast<bool>(View(panel)); }

void NoteMenuKeyWait(const BracketCursor& cursor) {
  if (waitObserver) waitObserver(&cursor);
}

void NoteKeyWait() {
  if (waitObserver) waitObserver(nullptr);
}

void SetKeyWaitObserver(std::function<void(const BracketCursor*)> observer) { waitObserver = std::move(observer); }

void RedrawGameScreen(const BracketCursor* cursor) {
  redrawing = true;
  for (Panel panel : {Panel::kHeader, Panel::kMenu, Panel::kStatus, Panel::kContent})
    if (PanelViewKnown(panel)) View(panel)();
  redrawing = false;
  if (cursor == nullptr) return;
  DoorWindow(static_cast<uint8_t>(cursor->windowLeft), static_cast<uint8_t>(cursor->windowTop), 80, 24);
  WriteAt(cursor->col - 1, cursor->row, Colored(color::kBrightRed, "["));
  WriteAt(cursor->col + cursor->width, cursor->row, "]");
}

void ResetPanelViews() {
  for (PanelDrawer& v : views) v = nullptr;
}
