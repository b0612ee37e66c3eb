#include "data/messages.h"

#include "data/planets.h"
#include "data/record_file.h"
#include "data/staged_game.h"

namespace {

template <class R>
bool AnyAddressedTo(const std::string& name, std::string_view planetName) {
  bool found = false;
  record_file::Scan<R>(name, [&](const R& r, int64_t) {
    found = r.toPlanet == planetName;
    return !found;
  });
  return found;
}

// The count is taken once at the start; each record is then read under its own
// open, and a record that vanished meanwhile (the file was compacted) ends the walk.
template <class R, class Show>
void Walk(const std::string& name, std::string_view planetName, const Show& show) {
  const int64_t count = record_file::Count<R>(name);
  R record;
  for (int64_t index = 0; index < count; ++index) {
    if (!record_file::TryReadAt(name, index, record)) return;
    if (record.toPlanet == planetName && !show(record, index)) return;
  }
}

template <class R, class Rewrite>
void MarkDeleted(R& record, int64_t index, Rewrite rewrite) {
  const auto recipient = record.toPlanet;
  record.toPlanet = kDeletedMarker;
  rewrite(record, index);
  record.toPlanet = recipient;
}

void FlagNewMessages(int slot) {
  LoadPlanet(slot);
  OtherPlanet.newMessagesFlag = 1;
  SavePlanet(OtherPlanet);
}

}  // namespace

int64_t AppendMessageRecord(const MessageRecord& record) {
  return record_file::Append(MessageFileName(CurrentGame), record);
}

int64_t AppendNewsRecord(const NewsRecord& record) {
  if (GameStage* stage = CurrentStage()) {
    stage->news.push_back(record);
    return static_cast<int64_t>(stage->news.size()) - 1;
  }
  return record_file::Append(NewsFileName(CurrentGame), record);
}

bool RewriteMessageRecord(const MessageRecord& record, int64_t index) {
  return record_file::Rewrite(MessageFileName(CurrentGame), index, record);
}

bool RewriteNewsRecord(const NewsRecord& record, int64_t index) {
  return record_file::Rewrite(NewsFileName(CurrentGame), index, record);
}

void MarkMessageDeleted(MessageRecord& record, int64_t index) {
  MarkDeleted(record, index, RewriteMessageRecord);
}

void MarkNewsDeleted(NewsRecord& record, int64_t index) {
  MarkDeleted(record, index, RewriteNewsRecord);
}

void DeliverMessage(MessageRecord& record) {
  const GameRecord& game = CurrentGameRecord;
  const int count = PlanetsListed(game);
  int recipient = -1;  // the last listed entry of that name
  for (int slot = 0; slot < count; ++slot)
    if (game.planetNames[slot].view() == record.toPlanet.view()) recipient = slot;

  if (record.toAll == 0 && recipient >= 0) {
    AppendMessageRecord(record);
    FlagNewMessages(recipient);
    return;
  }
  for (int slot = 0; slot < count; ++slot) {
    if (game.planetNames[slot].view() == CurrentPlanet.planetName.view()) continue;
    record.toPlanet = game.planetNames[slot];
    AppendMessageRecord(record);
    FlagNewMessages(slot);
  }
}

bool MessagesWaiting(std::string_view planetName) {
  return AnyAddressedTo<MessageRecord>(MessageFileName(CurrentGame), planetName);
}

bool NewsWaiting(std::string_view planetName) {
  return AnyAddressedTo<NewsRecord>(NewsFileName(CurrentGame), planetName);
}

void WalkMessages(std::string_view planetName, const MessageReader& show) {
  Walk<MessageRecord>(MessageFileName(CurrentGame), planetName, show);
}

void WalkNews(std::string_view planetName, const NewsReader& show) {
  Walk<NewsRecord>(NewsFileName(CurrentGame), planetName, show);
}
