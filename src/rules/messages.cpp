/*
 * Prepares, clears, sends, deletes and answers messages on a record the caller owns, and clears
 * the player's arrival flags. A new record goes through StartMessage, OpenMessage and SendMessage
 * in that order. StartReply turns the record just read into its answer, but leaves the old turn
 * and text for OpenMessage to replace.
 */
#include "rules/messages.h"

#include "data/game_action.h"
#include "data/messages.h"
#include "data/planets.h"
#include "data/season.h"

NewMessage StartMessage(const GameContext& ctx, std::string_view recipient) {
  NewMessage message{NewMessageOutcome::kReady, MessageRecord{}};
  MessageRecord& record = message.record;
  record.toAll = 0;
  record.unused81 = 0;
  record.fromPlanet = ctx.planet.planetName.view();
  record.sentTurn = ctx.record.turn;
  record.toPlanet = recipient;
  if (record.toPlanet == ctx.planet.planetName.view())
    message.outcome = NewMessageOutcome::kToItself;
  else if (record.toPlanet == kAllPlanets)
    message.outcome = NewMessageOutcome::kAborted;
  return message;
}

void OpenMessage(const GameContext& ctx, MessageRecord& record) {
  record.sentTurn = ctx.record.turn;
  ClearMessage(record);
}

void ClearMessage(MessageRecord& record) {
  for (auto& line : record.lines) line = "";
}

void SendMessage(GameContext& ctx, MessageRecord& record) {
  // Every copy with its recipient's Messages flag.
  ActionScope action(ctx);
  DeliverMessage(ctx, record);
  action.Commit();
}

void MessagesSeen(GameContext& ctx) {
  ctx.planet.newMessagesFlag = 0;
  SavePlanet(ctx, ctx.planet);
}

void NewsSeen(GameContext& ctx) {
  ctx.planet.newNewsFlag = 0;
  SavePlanet(ctx, ctx.planet);
}

void DeleteMessage(const GameContext& ctx, const MessageRecord& record, int64_t index) {
  MarkMessageDeleted(ctx, record, index);
}

void DeleteNews(const GameContext& ctx, const NewsRecord& record, int64_t index) { MarkNewsDeleted(ctx, record, index); }

ReplyOutcome StartReply(const GameContext& ctx, MessageRecord& record, int64_t index) {
  if (GameEnded(ctx.record)) return ReplyOutcome::kGameEnded;
  // Deletion comes before the names are swapped, so MarkMessageDeleted still gets the record as it
  // was read.
  MarkMessageDeleted(ctx, record, index);
  record.toAll = 0;
  // Without this copy the next assignment would overwrite the sender, and both fields would end up
  // with the old recipient.
  const PString<25> from = record.fromPlanet;
  record.fromPlanet = record.toPlanet;
  record.toPlanet = from;
  return ReplyOutcome::kReady;
}
