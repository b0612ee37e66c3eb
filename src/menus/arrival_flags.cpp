/*
 * Zeroes the flag in memory first, so the save that follows stores it cleared.
 */
#include "menus/arrival_flags.h"

#include "data/planets.h"
#include "menus/quick_status.h"

void ClearArrivalFlag(GameContext& ctx, uint8_t PlanetRecord::*flag) {
  if (ctx.planet.*flag == 0) return;
  ctx.planet.*flag = 0;
  ShowIndicators(ctx);
  SavePlanet(ctx, ctx.planet);
}
