// The covert menu: secret operations against another planet of the game, each
// taking effect at once on the target's records: biological warfare, lowering
// contentment, intercepting and jamming its messages.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/records.h"

void CovertMenu();

enum class CovertKind { kBioWarfare, kLowerContentment, kIntercept, kJam };

// The shared screen of one operation: price, chance, target choice, attempts.
void CovertOperation(CovertKind kind);

// Chance of success of an operation of this kind by CurrentPlanet against the target.
int32_t CovertChance(CovertKind kind, const PlanetRecord& own, const PlanetRecord& target);

// Message-file steps of jamming and intercepting.
int32_t CountMessagesFor(std::string_view planetName);
void JamPlanet(std::string_view targetName);
void ShowInterceptedMessages(std::string_view targetName);
