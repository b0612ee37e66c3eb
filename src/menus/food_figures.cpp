/*
 * Formats a planet's food and major resource figures as coloured text. The two line functions only
 * return their text, while ShowFoodWarning writes to the screen itself; the food numbers come from
 * FoodOutlookOf.
 */
#include "menus/food_figures.h"

#include <algorithm>

#include "data/planets.h"
#include "menus/screen.h"
#include "runtime/strings.h"

namespace {

// The widest line: 8 digits of use, 9 of turns.
constexpr size_t kFoodLineWidth = 46;

std::string Y(std::string_view s) { return Colored(color::kBrightYellow, s); }
std::string R(std::string_view s) { return Colored(color::kBrightRed, s); }
std::string W(std::string_view s) { return Colored(color::kBrightWhite, s); }

}  // namespace

std::string FoodFiguresLine(const PlanetRecord& planet) {
  const FoodOutlook o = FoodOutlookOf(planet);
  const std::string eats = std::to_string(o.eats);
  const std::string lasts = o.covered ? "-" : std::to_string(o.lasts);
  const std::string plain = "Food Use: " + eats + " a turn  Lasts: " + lasts + " turn(s)";
  // Measured on the uncoloured text, since colour codes take no cells: 120 eaten and 5 turns make
  // 38 characters, so 8 blanks follow. A longer line gets none, and the test keeps the unsigned
  // subtraction from wrapping.
  const size_t pad = plain.size() < kFoodLineWidth ? kFoodLineWidth - plain.size() : 0;
  return Y("Food Use") + R(": ") + W(eats + " a turn  ") + Y("Lasts") + R(": ") + W(lasts + " turn(s)") +
         std::string(pad, ' ');
}

std::string MajorResourceLine(const PlanetRecord& planet) {
  return Y("Major Resource") + R(": ") + W(MajorResourceName(planet));
}

void ShowFoodWarning(const PlanetRecord& planet) {
  if (!FoodRunsOutSoon(planet)) return;
  const FoodOutlook o = FoodOutlookOf(planet);
  // Any value but 0 is worded as one more turn, so this relies on the FoodRunsOutSoon check above.
  const std::string when = o.lasts == 0 ? "will not last the turn!" : "lasts only 1 more turn!";
  WriteAt(5, 16, R("Warning") + Y(": ") + W("your food " + when));
  WriteAt(5, 17,
          W("They eat " + std::to_string(o.eats) + " a turn, plants grow " +
            std::to_string(std::max<int16_t>(planet.foodPlants, 0)) + "."));
}
