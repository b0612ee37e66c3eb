// The game side of a vanto run, after the door runtime's start-up: the usage
// screen, or the ANSI question, the game screen, the lobby and the closing
// screen.
#pragma once

#include "data/game_context.h"
#include "door/door_session.h"

// The call's game side over the caller's session (ctx.door of every screen
// below); commandLineEmpty: the program was started without any argument.
void GameEntry(DoorSession& session, bool commandLineEmpty);

// The lobby: game list, scoreboard, online docs, game creation, entering a game.
void LobbyLoop(GameContext& ctx);
