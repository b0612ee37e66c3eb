// KEYS.DAT: the accounts of BBSDEV.DRP callers bound to the names they play
// under. A BBS names an account by a key that stays with it for its life; the
// first time its caller founds or enters a planet the key (with the BBS
// software and board that gave it) is bound to his name, and every later
// call with that key plays under that name, whatever alias the BBS gives
// then. A binding is never rewritten or removed by the door: each new one is
// one append under the file's exclusive open.
#pragma once

#include <optional>
#include <string>

#include "data/game_context.h"
#include "data/records.h"

// The account as BBSDEV.DRP names it: the key's bytes, the software and the
// board in code page 437.
struct AccountKey {
  std::string key, software, board;
};

struct KeyLookup {
  std::optional<std::string> boundName;  // the name the key is bound to
  std::string nameHeldBy;  // the name asked about is bound to another account: that board ("" when not)
  bool nameBoundElsewhere = false;
};

// One scan: the name the account is bound to, and whether `name` is bound to
// another account. A missing file binds nothing.
KeyLookup LookUpAccount(const GameContext& ctx, const AccountKey& account, const std::string& name);

enum class BindOutcome { kBound, kAlreadyBound, kNameTaken };
// Binds the account to the name unless the account is bound already or the
// name belongs to another account (looked at under the same exclusive open, so
// two nodes never bind one name twice).
BindOutcome BindAccount(const GameContext& ctx, const AccountKey& account, const std::string& name);
