#include "data/messages.h"

#include <algorithm>
#include <vector>

#include "data/game_action.h"
#include "data/planets.h"
#include "data/record_file.h"
#include "data/staged_game.h"

namespace {

std::string MessageFile(const GameContext& ctx) { return GamePath(ctx, MessageFileName(ctx.game)); }
std::string NewsFile(const GameContext& ctx) { return GamePath(ctx, NewsFileName(ctx.game)); }

template <class R>
bool AnyAddressedTo(const std::string& name, std::string_view planetName) {
  bool found = false;
  record_file::Scan<R>(name, [&](const R& r, int64_t) {
    // The scan goes on while the visitor returns true, so it ends at the first match with found
    // still true. A missing or empty file never calls the visitor and leaves found false.
    found = r.toPlanet == planetName;
    return !found;
  });
  return found;
}

// The count is taken once at the start; the records are then read a block at a
// time, each block under its own open, closed before its records are shown (a
// show waits for the caller). The caller holds the game's lock, so nothing but
// this program changes the file meanwhile: what a show does to its own record
// (a deletion) is written through, and records appended are past the count. A
// record that vanished meanwhile (the file cut short) ends the walk.
template <class R, class Show>
void Walk(const std::string& name, std::string_view planetName, const Show& show) {
  const int64_t count = record_file::Count<R>(name);
  std::vector<R> block;
  for (int64_t first = 0; first < count; first += RecordsPerBlock(R::kSize)) {
    const int64_t end = std::min(count, first + RecordsPerBlock(R::kSize));
    if (!record_file::ReadRange(name, first, end, block)) return;
    for (size_t i = 0; i < block.size(); ++i)
      if (block[i].toPlanet == planetName && !show(block[i], first + static_cast<int64_t>(i))) return;
    if (static_cast<int64_t>(block.size()) < end - first) return;
  }
}

// The marker goes into a copy, so the caller's record keeps its recipient after the deletion.
template <class R>
R MarkedDeleted(const R& record) {
  R marked = record;
  marked.toPlanet = kDeletedMarker;
  return marked;
}

void FlagNewMessages(const GameContext& ctx, int slot) {
  PlanetRecord recipient = LoadPlanet(ctx, slot);
  recipient.newMessagesFlag = 1;
  SavePlanet(ctx, recipient);
}

}  // namespace

int64_t AppendMessageRecord(const GameContext& ctx, const MessageRecord& record) {
  return AppendGameRecord(ctx, ActionFile::kMessages, record);
}

int64_t AppendNewsRecord(const GameContext& ctx, const NewsRecord& record) {
  if (GameStage* stage = StageOf(ctx)) {
    stage->news.push_back(record);
    return static_cast<int64_t>(stage->news.size()) - 1;
  }
  return AppendGameRecord(ctx, ActionFile::kNews, record);
}

bool RewriteMessageRecord(const GameContext& ctx, const MessageRecord& record, int64_t index) {
  return RewriteGameRecord(ctx, ActionFile::kMessages, index, record);
}

bool RewriteNewsRecord(const GameContext& ctx, const NewsRecord& record, int64_t index) {
  return RewriteGameRecord(ctx, ActionFile::kNews, index, record);
}

void MarkMessageDeleted(const GameContext& ctx, const MessageRecord& record, int64_t index) {
  RewriteMessageRecord(ctx, MarkedDeleted(record), index);
}

void MarkNewsDeleted(const GameContext& ctx, const NewsRecord& record, int64_t index) {
  RewriteNewsRecord(ctx, MarkedDeleted(record), index);
}

std::vector<int> DeliverMessage(const GameContext& ctx, const MessageRecord& record) {
  const GameRecord& game = ctx.record;
  const int count = PlanetsListed(game);
  int recipient = -1;  // the last listed entry of that name
  for (int slot = 0; slot < count; ++slot)
    if (game.planetNames[slot].view() == record.toPlanet.view()) recipient = slot;

  std::vector<int> delivered;
  // A nonzero toAll, or a name that is not listed, falls through to the copying loop even when
  // toPlanet is filled in.
  if (record.toAll == 0 && recipient >= 0) {
    AppendMessageRecord(ctx, record);
    FlagNewMessages(ctx, recipient);
    delivered.push_back(recipient);
    return delivered;
  }
  // One copy is reused with a new toPlanet on each pass, because readers select by that field; the
  // other fields go out unchanged. With four listed planets and the sender in slot 1, delivered
  // becomes 0, 2, 3.
  MessageRecord copy = record;
  for (int slot = 0; slot < count; ++slot) {
    if (game.planetNames[slot].view() == ctx.planet.planetName.view()) continue;
    copy.toPlanet = game.planetNames[slot];
    AppendMessageRecord(ctx, copy);
    FlagNewMessages(ctx, slot);
    delivered.push_back(slot);
  }
  return delivered;
}

bool MessagesWaiting(const GameContext& ctx, std::string_view planetName) {
  return AnyAddressedTo<MessageRecord>(MessageFile(ctx), planetName);
}

bool NewsWaiting(const GameContext& ctx, std::string_view planetName) {
  return AnyAddressedTo<NewsRecord>(NewsFile(ctx), planetName);
}

void WalkMessages(const GameContext& ctx, std::string_view planetName, const MessageReader& show) {
  Walk<MessageRecord>(MessageFile(ctx), planetName, show);
}

void WalkNews(const GameContext& ctx, std::string_view planetName, const NewsReader& show) {
  Walk<NewsRecord>(NewsFile(ctx), planetName, show);
}
