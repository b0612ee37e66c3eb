#include "data/attacks.h"

#include "data/record_file.h"

int64_t AppendAttack(const AttackRecord& record) {
  return record_file::Append(AttackFileName(CurrentGame), record);
}

bool AttackQueueExists() { return FileExists(AttackFileName(CurrentGame)); }

int64_t ReadAndClearAttacks(const std::function<void(const AttackRecord&)>& resolve) {
  const std::string name = AttackFileName(CurrentGame);
  if (!FileExists(name)) return 0;
  AttackRecord record;
  int64_t k = 0;
  // The end is looked up afresh for every record, so an attack queued while
  // the queue is being resolved is resolved too.
  while (record_file::TryReadAt(name, k, record)) {
    resolve(record);
    ++k;
  }
  EraseFile(name);
  return k;
}
