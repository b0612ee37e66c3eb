// The covert menu: the screens of the secret operations against another
// planet of the game (the rules in rules/covert): biological warfare,
// lowering contentment, intercepting and jamming its messages.
#pragma once

#include <string_view>

#include "data/game_context.h"
#include "rules/covert.h"

void CovertMenu(GameContext& ctx);

// The shared screen of one operation: price, chance, target choice, attempts.
void CovertOperation(GameContext& ctx, CovertKind kind);

// The intercepted messages of the target, one screen each, until Q.
void ShowInterceptedMessages(const GameContext& ctx, std::string_view targetName);
