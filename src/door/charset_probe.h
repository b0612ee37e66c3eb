// The caller's charset, when neither --charset nor the drop file names it: the
// door asks the caller's terminal. Right after the screen is cleared for the
// ANSI question it sends, to the caller alone and at column 1, a
// cursor-position question, e-acute as the two bytes of its UTF-8 form,
// another cursor-position question, CR and an erase to the end of the line.
// A UTF-8 terminal moves one column for the two bytes, a code page 437
// terminal two. No answer within a second is code page 437, as is a terminal
// without ANSI (which shows the probe as text; its caller answers N).
#pragma once

#include <cstdint>

struct DoorSession;  // door/door_session.h

inline constexpr int64_t kCharsetProbeLimitMs = 1000;

// The probe in flight (DoorSession::probe).
struct CharsetProbeState {
  bool probing = false;
  int64_t startMs = 0;  // on the monotonic clock
};

// Sends the probe in a remote call whose charset is not known yet; the
// question is asked meanwhile.
void StartCharsetProbe(DoorSession& session);
// Before the first screen that needs the charset: waits for the answers while
// the probe's second lasts (keys typed meanwhile stay queued, in order), then
// sets the caller's charset. Does nothing when no probe was sent.
void SettleCharsetProbe(DoorSession& session);
