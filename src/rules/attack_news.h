// What the door tells the target of an attack made on the spot (bombing and
// the covert operations): what a successful bombing cost it, and the attempts
// that failed. Failed attempts are gathered over the caller's visit to the
// game and reported once, as one item per attacking planet, target and kind
// of attempt with their count, when the visit ends. They are kept in the
// context (ctx.failedAttempts), so a visit carries its own.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/game_context.h"
#include "data/records.h"

// The kinds of attempt on another planet whose failures are told to their
// target. kCount is the number of kinds, not a kind (runtime/enum_table.h).
enum class AttemptKind { kBombing, kBioWarfare, kLowerContentment, kIntercept, kJam, kCount };

// The kind's number as the context's FailedAttempts keep it, and back.
constexpr int AttemptNumber(AttemptKind kind) { return static_cast<int>(kind); }
AttemptKind AttemptOfNumber(int number);

// Notes one failed attempt of the context's planet against the planet of that name.
void NoteFailedAttempt(GameContext& ctx, AttemptKind kind, std::string_view targetName);
// Writes the items for the attempts noted since the last report into the
// context's game (each target's news flag set in its stored record) and
// forgets them.
void ReportFailedAttempts(GameContext& ctx);

// The item to the target of a successful bombing: how many people it lost and
// from where, in the context's game. Sets the target's newNewsFlag in memory;
// the caller stores it.
void BombingLossNews(const GameContext& ctx, PlanetRecord& target, int32_t killed, const PlanetRecord& attacker);
