// The two money screens of the empire menu: the game's auction, where the
// player raises the high bid on the current lot (paid and delivered at the next
// turn advance), and the bank, which lends up to the planet's loan limit and
// takes repayments.
#pragma once

#include <cstdint>

// The auction screen; returns on X.
void AuctionMenu();
// Draws the current lot, or says that none is up for bid.
void ShowAuction();
// The bid prompt; a bid above the high bid makes the player the high bidder.
void PlaceBid();
// The bank screen; returns on X, storing CurrentPlanet.
void Bank();

// The largest bid there is.
constexpr int32_t kMaxBid = 32767;
// The bid after one press of 4 (down) or 6 (up): steps of 10, 50, 100 and 500
// by the size of the bid, so that up and down pass through the same values.
int32_t BidStepDown(int32_t bid);
int32_t BidStepUp(int32_t bid);
