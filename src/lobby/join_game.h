// "Enter A Game": choosing and locking a game, re-entering the caller's planet
// or founding a new one, and play through the main menu until the caller
// leaves the game.
//
// The rules of the entry (the lock, the refusals, the names, the founding)
// are in rules/join_game; these are its screens. While a game is played this
// run holds its lock. An exit handler, registered with each game entered,
// covers every end of the run inside a game (carrier loss, time-outs, the
// sysop's keys, hang-up and termination signals): it stores the caller's
// planet and removes the lock, so the game never stays "in use" and hanging
// up never keeps half of an action. The I/O error stop only removes the lock
// and writes nothing more.
#pragma once

#include "data/game_context.h"

// The lobby's "Enter A Game": the caller picks a game; ctx is the context the
// game is then played in (its number, record and the caller's planet).
void JoinGame(GameContext& ctx);
