// The account behind a BBSDEV.DRP caller: the name his key is bound to in
// KEYS.DAT is the name he plays under, and his first planet binds it.
#pragma once

#include "data/game_context.h"

// Before the lobby: a caller whose key is bound plays under the bound name
// (whatever alias or /N names him now); a caller whose name is bound to
// another account is refused with a line that says so, and the call ends.
// Callers of other drop files have no key: nothing changes for them.
void UseAccountName(const GameContext& ctx);

// The caller founded or entered a planet: his account is bound to his name
// unless it is already (one locked append).
void BindCallerAccount(const GameContext& ctx);
