// "Enter A Game": choosing and locking a game, re-entering the caller's planet
// or founding a new one, and play through the main menu until the caller
// leaves the game.
//
// While a game is played this run holds its lock. An exit handler, registered
// with the first game entered, covers every end of the run inside a game
// (carrier loss, time-outs, the sysop's keys, hang-up and termination
// signals): it stores CurrentPlanet and removes the lock, so the game never
// stays "in use" and hanging up never keeps half of an action. The I/O error
// stop only removes the lock and writes nothing more.
#pragma once

#include <string>
#include <string_view>

constexpr int kPlanetNameMinimum = 5;

void JoinGame();
// The new player's screens: planet name, alias, the last chance to abort, and
// the two background pages.
void AskNames(std::string& planetName, std::string& alias, bool& aborted);
// Fills CurrentPlanet with the founding values and the random draws.
void FoundPlanet(std::string_view planetName, std::string_view alias);
// Sets up the game screen for CurrentPlanet and runs the main menu.
void EnterPlay();
