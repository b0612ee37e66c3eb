#include "data/attacks.h"

#include <algorithm>
#include <vector>

#include "data/game_action.h"
#include "data/record_blocks.h"
#include "data/record_file.h"
#include "data/staged_game.h"

namespace {

std::string AttackFile(const GameContext& ctx) { return GamePath(ctx, AttackFileName(ctx.game)); }

constexpr int64_t kAttacksPerBlock = RecordsPerBlock(kAttackRecordSize);

// Reads up to a block of the queue from record `first` under one open; false
// when the file is missing.
bool ReadAttackBlock(const std::string& name, int64_t first, std::vector<AttackRecord>& block) {
  return record_file::ReadRange(name, first, first + kAttacksPerBlock, block);
}

// The queue the stage read when it opened, when it kept it.
bool StagedAttackBlock(const GameStage& stage, std::vector<AttackRecord>& block) {
  block.clear();
  if (!stage.attackQueueExists) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(stage.attackBytes.data());
  for (size_t at = 0; at + kAttackRecordSize <= stage.attackBytes.size(); at += kAttackRecordSize) {
    block.emplace_back();
    DecodeRecord(bytes + at, block.back());
  }
  return true;
}

}  // namespace

int64_t AppendAttack(const GameContext& ctx, const AttackRecord& record) {
  return AppendGameRecord(ctx, ActionFile::kAttacks, record);
}

bool AttackQueueExists(const GameContext& ctx) { return FileExists(AttackFile(ctx)); }

int64_t ReadAndClearAttacks(const GameContext& ctx, const std::function<void(const AttackRecord&)>& resolve) {
  const std::string name = AttackFile(ctx);
  std::vector<AttackRecord> block;
  const GameStage* staged = StageOf(ctx);
  if (staged && staged->attackQueueKept ? !StagedAttackBlock(*staged, block) : !ReadAttackBlock(name, 0, block))
    return 0;
  int64_t k = 0;
  // Nothing queues an attack while the game's lock is held, so a queue is one
  // read; one longer than a block is read a block at a time.
  for (;;) {
    for (const AttackRecord& record : block) resolve(record);
    k += static_cast<int64_t>(block.size());
    if (static_cast<int64_t>(block.size()) < kAttacksPerBlock) break;
    if (!ReadAttackBlock(name, k, block) || block.empty()) break;
  }
  if (GameStage* stage = StageOf(ctx))
    stage->eraseAttackQueue = true;  // with the rest of the advance
  else
    EraseFile(name);
  return k;
}
