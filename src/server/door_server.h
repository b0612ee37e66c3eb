// The door server: listens for rlogin calls from the boards of its
// configuration (and telnet calls of the host's own users on 127.0.0.1),
// decides who may play, and starts one door for each call with the call's
// socket and its node's lock handed over. The call then belongs to its door:
// the server relays nothing, and its end (SIGTERM, or a kill) ends no call.
#pragma once

#include "server/server_config.h"

// Runs until SIGTERM or SIGINT; the exit code (0, or 1 when a listener could
// not be opened).
int RunDoorServer(const ServerConfig& config);
