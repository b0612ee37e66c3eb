/*
 * Tells UTF-8 from code page 437 by cursor movement. StartCharsetProbe arms session.probe, and
 * SettleCharsetProbe disarms it and stores the verdict. Both clear the cursor reports, which they
 * share through the session.
 */
#include "door/charset_probe.h"

#include "door/door_session.h"
#include "door/keys.h"
#include "platform/clock.h"
#include "runtime/activity_log.h"

namespace {

constexpr const char* kProbe = "\x1b[6n\xC3\xA9\x1b[6n\r\x1b[K";

int64_t Now() { return platform::CurrentClock().MonotonicMs(); }

}  // namespace

void StartCharsetProbe(DoorSession& session) {
  CharsetProbeState& probe = session.probe;
  probe.probing = false;
  if (Display.localMode || session.caller.callerCharset != kCharsetUnknown) return;
  // Reports left from earlier would be taken for answers, as only the first two are compared.
  ClearCursorReports(session);
  SendUntranslated(session, kProbe);
  probe.probing = true;
  probe.startMs = Now();
}

void SettleCharsetProbe(DoorSession& session) {
  CharsetProbeState& probe = session.probe;
  if (!probe.probing) return;
  probe.probing = false;
  const int64_t deadline = probe.startMs + kCharsetProbeLimitMs;
  for (;;) {
    // Pumping comes before the deadline check, so answers already waiting count even when settling
    // starts late.
    PumpRemoteKeys(session);
    PumpLocalKeys(session);
    if (CursorReports(session).size() >= 2) break;
    const int64_t now = Now();
    if (now >= deadline) break;
    WaitForInput(session, deadline - now);
  }
  const auto& reports = CursorReports(session);
  // Reports 1 and 2 mean UTF-8; 1 and 3 mean code page 437.
  const bool oneColumn = reports.size() >= 2 && reports[1] == reports[0] + 1;
  session.caller.callerCharset = oneColumn ? kCharsetUtf8 : kCharsetCp437;
  NoteRunDetail("charset", oneColumn ? "utf-8 by the probe"
                           : reports.size() >= 2 ? "cp437 by the probe"
                                                 : "cp437, the probe unanswered");
  ClearCursorReports(session);
}
