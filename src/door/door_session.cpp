/*
 * Destroying a session releases its caller output; construction only sets defaults.
 */
#include "door/door_session.h"

DoorSession::DoorSession() = default;

DoorSession::~DoorSession() { ReleaseCallerOutput(*this); }
