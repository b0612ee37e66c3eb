// Entering a game from the lobby: taking the game for this run (its lock,
// with the turn processor's mark looked at before and after), finding the
// caller's planet or the room for a new one, checking the new planet's names,
// founding it, and entering play. The lobby's screens ask and draw; these
// functions read and write the game's files and say what happened.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/game_context.h"

constexpr int kPlanetNameMinimum = 5;

enum class EntryOutcome {
  kReturning,           // the caller's planet is in ctx.planet; the game is locked
  kNewcomer,            // the caller has no planet yet; the game is locked
  kTurnBeingProcessed,  // the turn processor wants the game (refused)
  kInUse,               // another node plays the game (refused)
  kPlaceFreed,          // the game was retired since the list was drawn (refused)
  kDamaged,             // the player file cannot hold the caller's planet (refused)
  kEnded,               // an ended game founds no planet (refused)
  kFull,                // every planet of the game is taken (refused)
};

struct EntryResult {
  EntryOutcome outcome = EntryOutcome::kReturning;
  // ctx.record was read under the game's lock (every outcome but
  // TurnBeingProcessed and InUse): the game counts as visited.
  bool recordRead = false;
  int slot = -1;       // the caller's planet's slot (Returning)
  std::string damage;  // what is wrong with the player file (Damaged)
};

// True when the game is locked for play: Returning or Newcomer.
bool Admitted(const EntryResult& result);

// Takes game `game` for the caller `user`: its lock, then its record into
// ctx.record (ctx.game becomes `game`) and, for a caller with a planet, the
// planet into ctx.planet. A refusal leaves the lock released; an admitted
// caller leaves the game through ReleaseGameLock.
EntryResult EnterGame(GameContext& ctx, int game, std::string_view user);

// The first list position (0-based) that holds the user name, or -1.
int CallerSlot(const GameRecord& game, std::string_view user);

// What is wrong when ctx's player file holds fewer whole records than `game`
// lists planets (cut short, emptied or deleted); empty when the two agree.
std::string PlayerFileDamage(const GameContext& ctx, const GameRecord& game);

enum class NameOutcome { kAllowed, kTooShort, kTaken };

struct NameCheck {
  NameOutcome outcome = NameOutcome::kAllowed;
  std::string name;  // as it would be stored: trimmed, first letter upper case
};

// A new planet's name and its leader's alias: at least 5 characters once
// trimmed, and not already used by a planet (alias) listed in the game.
NameCheck CheckPlanetName(const GameRecord& game, std::string_view typed);
NameCheck CheckAlias(const GameRecord& game, std::string_view typed);

// A new planet of `user` in `game`: the founding values and the random draws
// (major resource, location, the four techs as three dice each), in that order.
PlanetRecord NewPlanet(const GameRecord& game, std::string_view user, std::string_view planetName,
                       std::string_view alias);

enum class FoundingOutcome { kFounded, kFull, kDamaged, kNameNotAllowed };

struct FoundingResult {
  FoundingOutcome outcome = FoundingOutcome::kFounded;
  int slot = -1;  // the new planet's slot
};

// Founds the caller's planet in the game ctx holds locked and lists it in the
// registry. The registry record is read again (ctx.record becomes it, with
// the new planet listed). The planet's record is written first, into the slot
// the game will list it at, and the registry only then. On success the new
// planet is in ctx.planet.
FoundingResult FoundPlanet(GameContext& ctx, std::string_view user, std::string_view planetName,
                           std::string_view alias);

// Entering play: the planet is stamped with the game's turn and stored. An
// ended game is only looked at: the planet keeps the turn of its last play.
void BeginPlay(GameContext& ctx);
