// The mailboxes of a game: COMM<n>.DAT (messages between planets) and
// NEWS<n>.DAT (news items written by the game). Records are appended and
// deleted by marking their recipient "DEL", so an index stays valid until the
// turn processor compacts the file.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "data/game_context.h"
#include "data/records.h"

// Append one record at the end, creating the file when it is missing; each
// returns the index written.
int64_t AppendMessageRecord(const GameContext& ctx, const MessageRecord& record);
int64_t AppendNewsRecord(const GameContext& ctx, const NewsRecord& record);

// Write a record back at its index in the existing file. An index that names
// no whole record writes nothing and gives false.
bool RewriteMessageRecord(const GameContext& ctx, const MessageRecord& record, int64_t index);
bool RewriteNewsRecord(const GameContext& ctx, const NewsRecord& record, int64_t index);

// Store the record at its index with the recipient "DEL".
void MarkMessageDeleted(const GameContext& ctx, const MessageRecord& record, int64_t index);
void MarkNewsDeleted(const GameContext& ctx, const NewsRecord& record, int64_t index);

// Sends a message: to its toPlanet when that planet is listed and toAll is 0,
// otherwise one copy to every listed planet except the sender (ctx.planet).
// Each recipient's newMessagesFlag is set in its stored record. Returns the
// slots written to, in order.
std::vector<int> DeliverMessage(const GameContext& ctx, const MessageRecord& record);

// The presence scan: whether any record is addressed to the planet.
bool MessagesWaiting(const GameContext& ctx, std::string_view planetName);
bool NewsWaiting(const GameContext& ctx, std::string_view planetName);

// The reading walk: hands every record addressed to the planet, with its index,
// to `show`, oldest first, opening the file for each record so that none is held
// open while the caller reads. Records appended during the walk are not visited.
// `show` returns false to stop the walk.
using MessageReader = std::function<bool(MessageRecord& record, int64_t index)>;
using NewsReader = std::function<bool(NewsRecord& record, int64_t index)>;
void WalkMessages(const GameContext& ctx, std::string_view planetName, const MessageReader& show);
void WalkNews(const GameContext& ctx, std::string_view planetName, const NewsReader& show);
