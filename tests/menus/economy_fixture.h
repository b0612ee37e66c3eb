// The in-game fixture set up for the production and resources menus: the
// caller's planet "Terra" as game 1's only planet, the quick status taken as
// drawn (so refreshes write only what changed), keys scripted with Keys and
// Then (each arrives when the door waits, since these screens discard
// pending input before their waits).
#pragma once

#include "game_fixture.h"

using EndedEarly = ProgramEnded;

class EconomyScreenTest : public GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    ctx.record.playerCount = 1;
    ctx.record.planetNames[0] = "Terra";
    ctx.planet.planetName = "Terra";
    session.screen.quickStatusDrawn = true;
  }
  // Stores the planet played as the game's only planet (after the test set its fields).
  void StorePlanet() {
    if (PlanetRecordCount(ctx) == 0)
      ASSERT_EQ(AppendPlanet(ctx, ctx.planet), 0);
    else
      ASSERT_TRUE(WritePlanetRecord(ctx, 0, ctx.planet));
  }
};
