// The computer's turn: every computer empire and caretaken planet of a game
// plays as a caller would in a visit, through the rules the menus call
// (build, research, rates, bank, auction bids, offers made and answered,
// bombing, covert operations, missiles and landings). Of other planets it
// reads only what the planet report and the target lists show a caller, and
// every draw comes from the run's generator, so a seeded run repeats.
#pragma once

#include <string>
#include <vector>

#include "data/computer_mark.h"
#include "data/game_context.h"

// The caller holds the game's lock and no stage is open: the visits write the
// game's files as a door's visit does. Plays, in slot order, every planet the
// computer runs that has not played at the game's current turn yet (a computer
// empire's lastTurn says when it last played, so a run repeated after a stop
// plays nobody twice); first marks for a caretaker the callers' planets absent
// for the game's caretaker turns (when the game has caretakers). Nothing is
// done in an ended game, nor in one that will not advance tonight. Returns the
// number of planets played.
int PlayComputerEmpires(GameContext& ctx);

// One planet's visit (its slot in the game); what it did, one line each, as
// its player reads it in a caretaker's news.
std::vector<std::string> PlayComputerPlanet(GameContext& ctx, int slot);

// The caretaker mark: set when a caller's planet has not been entered for the
// game's caretaker turns, cleared when its player comes back (the door's
// entry, rules/join_game). True when the planet's mark changed.
bool NeedsCaretaker(const GameRecord& game, const PlanetRecord& planet);
