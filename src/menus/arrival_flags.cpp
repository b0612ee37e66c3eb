#include "menus/arrival_flags.h"

#include "data/planets.h"
#include "menus/quick_status.h"

void ClearArrivalFlag(uint8_t PlanetRecord::*flag) {
  if (CurrentPlanet.*flag == 0) return;
  CurrentPlanet.*flag = 0;
  ShowIndicators();
  SavePlanet(CurrentPlanet);
}
