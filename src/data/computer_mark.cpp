/*
 * Packs and unpacks the mark a planet record keeps in one byte. SetMark writes it, MarkOf reads
 * it, and the three questions at the end decode through MarkOf.
 */
#include "data/computer_mark.h"

namespace {
constexpr uint8_t kComputerBit = 0x01;
constexpr uint8_t kCaretakerBit = 0x02;
constexpr int kPersonalityShift = 2;
constexpr int kSkillShift = 4;
constexpr uint8_t kTwoBits = 0x03;
}  // namespace

ComputerMark MarkOf(const PlanetRecord& planet) {
  const uint8_t b = planet.reserved168;
  ComputerMark mark;
  mark.computer = (b & kComputerBit) != 0;
  mark.caretaken = (b & kCaretakerBit) != 0;
  // For b = 0x29, bit 0 is set, b >> 2 masks to 2 (warlord) and b >> 4 to skill 2.
  mark.personality = static_cast<Personality>((b >> kPersonalityShift) & kTwoBits);
  mark.skill = static_cast<uint8_t>((b >> kSkillShift) & kTwoBits);
  return mark;
}

void SetMark(PlanetRecord& planet, const ComputerMark& mark) {
  // Built from 0, so bits 6..7 are cleared.
  uint8_t b = 0;
  if (mark.computer) b |= kComputerBit;
  if (mark.caretaken) b |= kCaretakerBit;
  b = static_cast<uint8_t>(b | ((static_cast<uint8_t>(mark.personality) & kTwoBits) << kPersonalityShift));
  b = static_cast<uint8_t>(b | ((mark.skill & kTwoBits) << kSkillShift));
  planet.reserved168 = b;
}

bool IsComputerPlanet(const PlanetRecord& planet) { return MarkOf(planet).computer; }
// With both bits set, the computer bit wins.
bool IsCaretaken(const PlanetRecord& planet) { return !MarkOf(planet).computer && MarkOf(planet).caretaken; }
bool RunByComputer(const PlanetRecord& planet) { return MarkOf(planet).computer || MarkOf(planet).caretaken; }
