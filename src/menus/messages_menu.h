// Planetary transmissions: the message reader (Delete, Hold, Reply, Quit), the
// recipient picker and the 15-line message editor with word wrap. What they do
// to the files is in rules/messages; these are their screens.
#pragma once

#include <string>
#include <string_view>

#include "data/game_context.h"
#include "data/messages.h"
#include "data/records.h"

// Trade menu R and W.
void ReadMessages(GameContext& ctx);
void WriteMessage(GameContext& ctx);

// The three header rows of a message in the content panel: the title
// "Planetary Transmission" on row 1, From and Sent Turn on row 2, To on row 3.
// A recipient "All" is shown as "All World Leaders" (the record is unchanged).
void ShowMessageHeader(const MessageRecord& record);
// Rows 2 and 3 alone (From, Sent Turn, To); with expandAll false a recipient
// "All" is shown as it stands. For screens with a title of their own.
void ShowMessageAddress(const MessageRecord& record, bool expandAll);
// The 15 lines of a message at (2, 5) to (2, 19) of the content panel, each
// written exactly as stored.
void ShowMessageLines(const MessageRecord& record);

// Reading another planet's mail without touching it: hands every message
// addressed to planetName (oldest first) with its index to `screen`, which
// returns false to stop. No record and no flag is changed; a game without a
// message file shows nothing. This is what intercepting transmissions reads.
void ReadMailOf(const GameContext& ctx, std::string_view planetName, const MessageReader& screen);

// The recipient of a new message: the name of the chosen planet, or "All"
// when the player aborts with A.
std::string PickRecipient(const GameContext& ctx);

// The editor: the record arrives with fromPlanet and toPlanet set; S delivers
// it, A leaves without a trace.
void EditMessage(GameContext& ctx, MessageRecord& record);
