/*
 * Builds data file paths and contexts for other games; a new context takes over only the
 * directory, never the stage.
 */
#include "data/game_context.h"

std::string GamePath(const GameContext& ctx, std::string_view name) {
  if (ctx.directory.empty()) return std::string(name);
  std::string path = ctx.directory;
  path += '/';
  path += name;
  return path;
}

GameContext ContextOfGame(const GameContext& ctx, int game) {
  GameContext other;
  other.directory = ctx.directory;
  other.game = static_cast<int16_t>(game);
  return other;
}
