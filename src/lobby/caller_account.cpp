/*
 * Keeps a BBSDEV caller's account and player name together through the session's userName:
 * UseAccountName settles that name before the lobby looks for his planets by it, and
 * BindCallerAccount later binds whatever name stands there.
 */
#include "lobby/caller_account.h"

#include <string>

#include "data/key_bindings.h"
#include "door/bbsdev.h"
#include "door/door_session.h"
#include "platform/cp437.h"
#include "runtime/activity_log.h"
#include "runtime/exit.h"
#include "runtime/output.h"

namespace {

bool HasAccount(const GameContext& ctx) { return ctx.door->caller.bbsDev.read; }

AccountKey CallerAccount(const GameContext& ctx) {
  const BbsDevFile& f = ctx.door->caller.bbsDev.file;
  // The key goes in unchanged; only the two names are converted from UTF-8 to CP437.
  return {f.key, platform::Utf8ToCp437Name(f.software), platform::Utf8ToCp437Name(f.board)};
}

[[noreturn]] void RefuseName(const std::string& name, const std::string& board) {
  DoorWrite("", true);
  DoorWrite("The name " + name + " belongs to another account" + (board.empty() ? "" : " of " + board) +
                " here; ask the sysop.",
            true);
  DoorFlushOutput();
  NoteRunEnd("name bound to another account");
  EndProgram(0);
}

}  // namespace

void UseAccountName(const GameContext& ctx) {
  if (!HasAccount(ctx)) return;
  const std::string name = ctx.door->caller.userName.str();
  const KeyLookup found = LookUpAccount(ctx, CallerAccount(ctx), name);
  // Tested first, so a caller whose key is bound is not refused even when the name he arrived with
  // belongs to another account.
  if (found.boundName) {
    ctx.door->caller.userName = *found.boundName;
    ctx.door->caller.userNameKnown = true;
    return;
  }
  if (found.nameBoundElsewhere) RefuseName(name, found.nameHeldBy);
}

void BindCallerAccount(const GameContext& ctx) {
  // The result is dropped: play goes on whether or not the binding was made.
  if (!HasAccount(ctx)) return;
  (void)BindAccount(ctx, CallerAccount(ctx), ctx.door->caller.userName.str());
}
