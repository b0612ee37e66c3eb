// The list of the game's planets in the content panel and the cursor choice in
// it: one column for up to 10 planets, two columns (1-10 left, 11-20 right)
// for more.
#pragma once

#include "data/game_context.h"

// Lists the planets of ctx.record in the current window.
void ShowPlanetList(const GameContext& ctx);
// Lets the caller choose a planet of the list: its number (1-based), or -1 for
// A. The brackets are left on screen.
void PickPlanet(const GameContext& ctx, int& number);

// Erases the picker's brackets at every row of the list (after an abort the
// row is not known): a list no longer chosen from shows no cursor.
void ErasePickerBrackets(const GameContext& ctx);
