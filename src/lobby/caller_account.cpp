#include "lobby/caller_account.h"

#include <string>

#include "data/key_bindings.h"
#include "door/bbsdev.h"
#include "door/session.h"
#include "platform/cp437.h"
#include "runtime/activity_log.h"
#include "runtime/exit.h"
#include "runtime/output.h"

namespace {

bool HasAccount() { return Session.bbsDev.read; }

AccountKey CallerAccount() {
  const BbsDevFile& f = Session.bbsDev.file;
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
  if (!HasAccount()) return;
  const std::string name = Session.userName.str();
  const KeyLookup found = LookUpAccount(ctx, CallerAccount(), name);
  if (found.boundName) {
    Session.userName = *found.boundName;
    Session.userNameKnown = true;
    return;
  }
  if (found.nameBoundElsewhere) RefuseName(name, found.nameHeldBy);
}

void BindCallerAccount(const GameContext& ctx) {
  if (!HasAccount()) return;
  (void)BindAccount(ctx, CallerAccount(), Session.userName.str());
}
