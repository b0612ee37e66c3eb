// Trade offers between two planets: composing one on the two-sided grid (what
// the player sends, what he asks in return) and browsing the offers addressed
// to the player, who accepts, holds or deletes them.
#pragma once

#include "data/records.h"

// Trade menu S. Does nothing when the game has fewer than two planets.
void SendTransactions();
// Trade menu V.
void ViewTransactions();

// The grid in the content panel, with or without the "Trading With: " title.
void DrawTradeGrid(bool withTitle);
// The current stocks of CurrentPlanet (ending at column 7) and of OtherPlanet
// (from column 43), one row per good.
void ShowOwnAmounts();
void ShowOtherAmounts();
// The same for the planet given.
void ShowOtherAmounts(const PlanetRecord& other);

// The "Trading!" news item that tells the originator of an accepted offer.
void WriteTradingNews(const TransactionRecord& record);

// Settles an offer between CurrentPlanet (the recipient) and OtherPlanet (the
// originator) when both still hold what they give: goods change hands and the
// originator pays the cost, a shortfall becoming loan. False, and nothing
// changed, when either side lacks a good.
// Whether both planets can hold what the offer would leave them (no stock
// carried past its field's largest value); an offer that does not fit is
// refused, not settled with goods lost.
bool TransactionFits(const TransactionRecord& record);
bool SettleTransaction(const TransactionRecord& record);
