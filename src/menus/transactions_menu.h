// Trade offers between two planets: composing one on the two-sided grid (what
// the player sends, what he asks in return) and browsing the offers addressed
// to the player, who accepts, holds or deletes them. The rules of both are in
// rules/transactions; these are their screens.
#pragma once

#include "data/game_context.h"
#include "data/records.h"

// Trade menu S. Does nothing when the game has fewer than two planets.
void SendTransactions(GameContext& ctx);
// Trade menu V.
void ViewTransactions(GameContext& ctx);

// The grid in the content panel, with or without the "Trading With: " title.
void DrawTradeGrid(const GameContext& ctx, bool withTitle);
// The current stocks of the player's planet (ending at column 7) and of the
// other planet (from column 43), one row per good.
void ShowOwnAmounts(const PlanetRecord& own);
void ShowOtherAmounts(const PlanetRecord& other);
