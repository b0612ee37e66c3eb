#include "data/game_context.h"

std::string GamePath(const GameContext& ctx, std::string_view name) {
  if (ctx.directory.empty()) return std::string(name);
  std::string path = ctx.directory;
  path += '/';
  path += name;
  return path;
}

GameContext TransitionalContextOf(int game) {
  GameContext ctx;
  ctx.directory = TransitionalContext().directory;
  ctx.game = static_cast<int16_t>(game);
  return ctx;
}
