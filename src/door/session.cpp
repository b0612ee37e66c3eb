/*
 * Holds the program-wide session state and puts back its initial values.
 */
#include "door/session.h"

SessionState Session;

void ResetSessionState() { Session = SessionState{}; }
