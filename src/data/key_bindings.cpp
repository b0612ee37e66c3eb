/*
 * Finds and adds account bindings by reading the whole key file from its first record. Both entry
 * points cut the account to its stored form, then let Found gather what the records say about the
 * account and the name. A lookup only reads, whereas a binding keeps one exclusive open from the
 * scan through the append, so its decision still holds when the record is written.
 */
#include "data/key_bindings.h"

#include "data/record_blocks.h"
#include "data/record_file.h"
#include "runtime/exit.h"
#include "runtime/shared_files.h"

namespace {

// All three parts must match: the same key from another board is a different account.
bool SameAccount(const KeyBindingRecord& r, const AccountKey& a) {
  return r.key.view() == a.key && r.bbsSoftware.view() == a.software && r.boardName.view() == a.board;
}

KeyBindingRecord RecordOf(const AccountKey& a, const std::string& name) {
  KeyBindingRecord r;
  r.key = a.key;
  r.bbsSoftware = a.software;
  r.boardName = a.board;
  r.userName = name;
  return r;
}

// Compares as stored: the record's fields are cut to their capacities.
AccountKey AsStored(const AccountKey& a) {
  // An overlong key compared uncut would never equal its own record, and its account would look
  // unbound on every call.
  const KeyBindingRecord r = RecordOf(a, "");
  return {std::string(r.key.view()), std::string(r.bbsSoftware.view()), std::string(r.boardName.view())};
}

template <class Visit>
void ScanOpen(SharedFile& file, Visit&& visit) {
  RecordBlockReader reader(file, 0, FileSizeRecords(file));
  KeyBindingRecord record;
  while (const uint8_t* bytes = reader.Next()) {
    DecodeRecord(bytes, record);
    visit(static_cast<const KeyBindingRecord&>(record));
  }
}

struct Found {
  KeyLookup lookup;
  void Look(const KeyBindingRecord& r, const AccountKey& account, const std::string& name) {
    if (SameAccount(r, account)) {
      // The earliest record of an account decides its name. A record of this same account never
      // counts as the name being held elsewhere.
      if (!lookup.boundName) lookup.boundName = std::string(r.userName.view());
    } else if (r.userName.view() == name && !lookup.nameBoundElsewhere) {
      lookup.nameBoundElsewhere = true;
      lookup.nameHeldBy = std::string(r.boardName.view());
    }
  }
};

}  // namespace

KeyLookup LookUpAccount(const GameContext& ctx, const AccountKey& given, const std::string& name) {
  const AccountKey account = AsStored(given);
  Found found;
  SharedFile file(GamePath(ctx, kKeysFileName));
  if (!record_file::OpenForReading(file, KeyBindingRecord::kSize)) return {};
  ScanOpen(file, [&](const KeyBindingRecord& r) { found.Look(r, account, name); });
  CloseShared(file);
  return found.lookup;
}

BindOutcome BindAccount(const GameContext& ctx, const AccountKey& given, const std::string& name) {
  const AccountKey account = AsStored(given);
  SharedFile file(GamePath(ctx, kKeysFileName));
  const int16_t result = OpenShared(file, KeyBindingRecord::kSize, kReadWriteDenyAll, kOpenCreateKeep);
  if (result != 0) IoErrorStop(result, file.name);
  Found found;
  ScanOpen(file, [&](const KeyBindingRecord& r) { found.Look(r, account, name); });
  BindOutcome outcome = BindOutcome::kBound;
  // The account's own binding is tested first: if it is bound to Ann and asks for Bob, which
  // another account holds, the answer is kAlreadyBound, not kNameTaken.
  if (found.lookup.boundName)
    outcome = BindOutcome::kAlreadyBound;
  else if (found.lookup.nameBoundElsewhere)
    outcome = BindOutcome::kNameTaken;
  if (outcome == BindOutcome::kBound) {
    // Records count from 0, so the file's size in records is the index just past the last one.
    SeekRecord(file, FileSizeRecords(file));
    record_file::Write(file, RecordOf(account, name));
  }
  CloseShared(file);
  return outcome;
}
