// The game context: everything an operation on one game works with, in one
// object that is passed to it: the data directory, the game's number and
// record, the planet being played (or processed) and the other planet an
// operation involves (a target, a trading partner, a recipient).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/records.h"

struct GameStage;   // data/staged_game.h
struct GameAction;  // data/game_action.h
struct DoorSession;  // door/door_session.h (vanto only)

// Failed attempts on another planet of one kind, told to their target,
// counted, when the caller leaves the game. The kinds and what they mean are
// the rules' (rules/attack_news): the context keeps only the kind's number.
struct FailedAttempts {
  int kind;
  std::string attacker, target;
  int32_t count;
};

struct GameContext {
  std::string directory;  // the data directory; empty: the current directory
  int16_t game = 0;       // 1-based place in GAMES.DAT; 0 while none is chosen
  GameRecord record;      // the game's record as last read or written
  PlanetRecord planet;    // the caller's planet (the turn processor: the planet at hand)
  PlanetRecord other;     // the other planet of the operation at hand
  // The turn processor's advance of this game, held in memory until its
  // commit (data/staged_game), or none; owned by whoever opened it.
  GameStage* stage = nullptr;
  // A caller's action on two planets (or a planet and another record) being
  // collected until it is stored all at once (data/game_action), or none.
  GameAction* action = nullptr;
  // The caller's failed attempts of this visit, not yet told to their targets.
  std::vector<FailedAttempts> failedAttempts;
  // vanto: the caller's session, owned by its main; none in the turn
  // processor and the tool (nothing there reaches a caller).
  DoorSession* door = nullptr;
};

// The path of a data file of the context's directory: the bare name when the
// directory is empty (so every name shown and opened stays as it was), else
// directory/name.
std::string GamePath(const GameContext& ctx, std::string_view name);

// A context of the same directory for game n (no record, no planets): what
// an operation on another game of the registry works with.
GameContext ContextOfGame(const GameContext& ctx, int game);
