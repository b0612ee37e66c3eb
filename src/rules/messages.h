// Planetary transmissions and news: what writing, reading, answering and
// deleting do to the game's message and news files and to the player's
// arrival flags.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/game_context.h"
#include "data/records.h"

// The recipient a caller gets when he aborts the choice of one: it sends nothing.
inline constexpr std::string_view kAllPlanets = "All";

enum class NewMessageOutcome {
  kReady,      // the editor opens on the message
  kToItself,   // the player's own planet was chosen: nothing is sent
  kAborted,    // no planet was chosen
};
struct NewMessage {
  NewMessageOutcome outcome;
  MessageRecord record;  // from the player to the recipient, in this turn
};
// A new message to the chosen recipient (kAllPlanets when the choice was
// aborted).
NewMessage StartMessage(const GameContext& ctx, std::string_view recipient);
// The editor starts: the message gets the current turn and no text.
void OpenMessage(const GameContext& ctx, MessageRecord& record);
void ClearMessage(MessageRecord& record);
// Sends the message: to its recipient when that planet is listed and toAll is
// 0, otherwise one copy to every listed planet but the player's; each
// recipient's Messages flag is set in its stored record.
void SendMessage(GameContext& ctx, MessageRecord& record);

// The player has seen a message (or a news item): the arrival flag is cleared
// and the planet stored at once.
void MessagesSeen(GameContext& ctx);
void NewsSeen(GameContext& ctx);

// Deleting what was read: stored with the recipient "DEL"; the caller's copy
// keeps its recipient.
void DeleteMessage(const GameContext& ctx, const MessageRecord& record, int64_t index);
void DeleteNews(const GameContext& ctx, const NewsRecord& record, int64_t index);

enum class ReplyOutcome {
  kReady,       // the message answered is deleted; the record is the reply
  kGameEnded,   // an ended game sends nothing: the message is kept
};
// Answering a message: the message is deleted at once (an aborted reply has
// still deleted it) and the record becomes the reply, addressed back to its
// sender (never to all).
ReplyOutcome StartReply(const GameContext& ctx, MessageRecord& record, int64_t index);
