// The two money screens of the empire menu: the game's auction, where the
// player raises the high bid on the current lot (paid and delivered at the next
// turn advance), and the bank, which lends up to the planet's loan limit and
// takes repayments. The rules they draw are in rules/auction_bank.
#pragma once

#include "data/game_context.h"
#include "rules/auction_bank.h"

// The auction screen; returns on X.
void AuctionMenu(GameContext& ctx);
// Draws the current lot, or says that none is up for bid.
void ShowAuction(const GameContext& ctx);
// The bid prompt; a bid above the high bid makes the player the high bidder.
void PlaceBid(GameContext& ctx);
// The bank screen; returns on X, storing the planet played.
void Bank(GameContext& ctx);
