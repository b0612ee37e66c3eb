// What each part of the game screen shows, as a drawer that draws it from
// scratch. A screen sets the view of the panel it draws on whenever its state
// changes, so the whole game screen can be drawn anew at any moment
// (RedrawGameScreen): for a caller whose terminal lost its picture, and for
// the tests that hold every incremental redraw against a drawing from scratch.
// The views are the caller's screen's (ctx.door->screen, door/screen_state).
//
// Clearing a panel (ClearContentPanel, BlankMenuPanel, BlankStatusPanel)
// forgets its view: a screen that draws without setting one leaves the panel
// unknown, and a from-scratch drawing then leaves that panel out.
#pragma once

#include "data/game_context.h"
#include "door/door_session.h"
#include "door/screen_state.h"

// The drawer of the panel's present state. It must draw only (no key reads,
// no file writes, no change of game or screen state) and select its panel
// itself.
void SetPanelView(const GameContext& ctx, Panel panel, PanelDrawer draw);
void ForgetPanelView(const GameContext& ctx, Panel panel);
// The drawer set now (empty when the panel's view is unknown), for a screen
// that draws over another's view for a while.
PanelDrawer PanelViewOf(const GameContext& ctx, Panel panel);
bool PanelViewKnown(const GameContext& ctx, Panel panel);

// A screen waits for a key with every view it owns up to date: a bracket
// menu with its cursor drawn (NoteMenuKeyWait), an amount or a question
// without one (NoteKeyWait). The session's observer (tests) sees each such
// wait after the screen was written, with the cursor or nullptr.
void NoteMenuKeyWait(const GameContext& ctx, const BracketCursor& cursor);
void NoteKeyWait(const GameContext& ctx);
void SetKeyWaitObserver(const GameContext& ctx, KeyWaitObserver observer);

// Draws the game screen from scratch: the frame and header, then the menu,
// status and content panels that have a view, then the bracket cursor. The
// screen is not cleared first (the caller clears it when it needs to); the
// output window and colours are left as a screen would find them after a
// redraw, so the caller saves and restores them around it.
void RedrawGameScreen(const GameContext& ctx, const BracketCursor* cursor);
