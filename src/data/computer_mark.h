// Computer empires and caretakers: the mark a planet carries in its record's
// byte 168, which older copies of the programs wrote 0 and never read:
//
//   bit 0      the planet is a computer empire (no caller ever enters it)
//   bit 1      a caretaker runs the planet while its player is away
//   bits 2..3  the personality: 0 builder, 1 trader, 2 warlord, 3 spy
//   bits 4..5  the skill, 0 (lowest) to 3
//   bits 6..7  unused, 0
//
// A planet founded by a caller holds 0 there: a caller's planet, as before.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "data/records.h"

enum class Personality : uint8_t { kBuilder = 0, kTrader = 1, kWarlord = 2, kSpy = 3 };
inline constexpr int kPersonalities = 4;
inline constexpr uint8_t kLowestSkill = 0;
inline constexpr uint8_t kHighestSkill = 3;

// The personalities' names, as the sysop's tool and the harness write them.
inline constexpr std::array<std::string_view, kPersonalities> kPersonalityNames = {"builder", "trader", "warlord",
                                                                                   "spy"};

struct ComputerMark {
  bool computer = false;
  bool caretaken = false;
  Personality personality = Personality::kBuilder;
  uint8_t skill = kLowestSkill;
};

ComputerMark MarkOf(const PlanetRecord& planet);
void SetMark(PlanetRecord& planet, const ComputerMark& mark);
// A computer empire's own planet.
bool IsComputerPlanet(const PlanetRecord& planet);
// A caller's planet a caretaker runs now.
bool IsCaretaken(const PlanetRecord& planet);
// Played by the computer tonight: a computer empire or a caretaken planet.
bool RunByComputer(const PlanetRecord& planet);
