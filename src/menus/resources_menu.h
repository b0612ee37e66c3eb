// The resources menu: science points become technology levels, and resources
// and credits buy satellites, healing, contentment and immigrants (the rules
// of rules/resources). Works on ctx.planet; each action that changes it saves
// it before it ends.
#pragma once

#include "data/game_context.h"

// Entered from the main menu with R; returns when the player chooses M.
void ResourcesMenu(GameContext& ctx);
