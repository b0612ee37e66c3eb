/*
 * Defines the global session record and restores its default member values.
 */
#include "runtime/session.h"

SessionState Session;

void ResetSessionState() { Session = SessionState{}; }
