// The attack queue of a game, ATTACK<n>.DAT: launches and troop
// landings queued by the door, resolved and erased by the turn processor.
#pragma once

#include <cstdint>
#include <functional>

#include "data/game_context.h"
#include "data/records.h"

// Appends one attack, creating the file when it is missing; returns its index.
int64_t AppendAttack(const GameContext& ctx, const AttackRecord& record);

bool AttackQueueExists(const GameContext& ctx);

// Reads the queue when it exists, in one read under one open (a block at a time
// when it is larger), and closes the file before `resolve` runs (resolving
// reads and writes other game files). Records of any kind are handed over; the
// caller passes over kinds it does not know. Afterwards the file is erased.
// Returns the number of records.
int64_t ReadAndClearAttacks(const GameContext& ctx, const std::function<void(const AttackRecord&)>& resolve);
