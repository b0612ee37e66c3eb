// The score bulletins a BBS shows at log-on and on its web pages, written
// after every run into BulletinDirectory(): for each game SCORES<n>.TXT (plain
// ASCII, CR LF, at most 79 columns) and SCORES<n>.ANS (code page 437 with ANSI
// colours, in the look of the Galactic Analysis screen); for all games together
// SCORES.TXT, SCORES.ANS, SCORES.JSON and the web page SCORES.HTML (with
// HALLFAME.HTML, the hall of fame's page, made again beside it). Each file is written to a temporary
// name and renamed over the old one, so a BBS never shows half a file.
#pragma once

#include <string>
#include <vector>

#include "data/bulletin_text.h"
#include "data/game_context.h"
#include "data/records.h"
#include "data/standings.h"

struct GameScores {
  int game = 0;
  GameRecord record;
  std::vector<Standing> standings;
};

// The games of the registry (of the context's directory) with their standings
// as the files hold them now; free places are left out.
std::vector<GameScores> ReadGameScores(const GameContext& registry);

// One game's part of a bulletin (without the title).
std::string GameBulletin(const GameScores& game, TextStyle style);
// A whole bulletin: the title, then each game's part.
std::string ScoresBulletin(const std::vector<GameScores>& games, TextStyle style);
// The JSON form of all games; `generated` is the local time of the run.
std::string ScoresJson(const std::vector<GameScores>& games, const std::string& generated);
// The web page of all games: each game's turn, end and standings.
std::string ScoresHtml(const std::vector<GameScores>& games, const std::string& generated);

// Writes every bulletin; a file that cannot be written is reported on the
// console and does not stop the run.
void WriteBulletins(const GameContext& registry);
