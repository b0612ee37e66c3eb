// vantool list and vantool show.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <span>

#include "data/game_lock.h"
#include "data/games.h"
#include "data/season.h"
#include "runtime/invariant.h"
#include "tool/raw_records.h"
#include "tool/record_fields.h"
#include "tool/report.h"
#include "tool/tool.h"

namespace tool {
namespace {

// A value outside the three names drops out of the switch into InvariantBroken. The names also go
// into the JSON of both commands, so a changed word changes what scripts read.
std::string StateName(GameState state) {
  switch (state) {
    case GameState::Open: return "open";
    case GameState::Ended: return "ended";
    case GameState::Free: return "free";
  }
  InvariantBroken("a game state outside open, ended and free");
}

// The state a sysop reads: a game held by a node is "in play".
std::string ListedState(const GameContext& registry, const GameRecord& game, int n) {
  std::string state = StateName(GameStateOf(game));
  // A free place returns before GameInUse is asked. For a held game, "open" gives way to "in
  // play", while an ended one reads "ended, in play".
  if (GamePlaceFree(game) || !GameInUse(registry, n)) return state;
  return state == "open" ? "in play" : state + ", in play";
}

// Only lengthens: a text longer than the width comes back whole and pushes the later columns to
// the right.
std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// The width is a minimum, so Right(7, 6) gives five spaces and the 7. The buffer limits the result
// to 31 characters.
std::string Right(long value, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*ld", width, value);
  return buf;
}

// Entries count from 0, so with three planets listed the entries 0 to 2 pass, shown as [1] to [3].
// Fields outside a list have a negative entry and always pass.
bool ListedEntry(const FieldSpec& f, const GameRecord& game) {
  return f.entry < 0 || f.entry < PlanetsListed(game);
}

// One field's value as text (numbers plain, names shown safely).
std::string ValueText(std::span<const uint8_t> record, const FieldSpec& f) {
  // Texts must be taken out first, because FieldNumber would give only their length byte.
  if (f.kind == FieldKind::PString) return Shown(FieldText(record, f));
  if (f.kind == FieldKind::Char) return Shown(std::string(1, static_cast<char>(FieldNumber(record, f))));
  return std::to_string(FieldNumber(record, f));
}

// Makes the same choice by kind as ValueText, but texts go through JsonString while numbers stay
// bare.
std::string JsonValue(std::span<const uint8_t> record, const FieldSpec& f) {
  if (f.kind == FieldKind::PString) return JsonString(FieldText(record, f));
  if (f.kind == FieldKind::Char) return JsonString(std::string(1, static_cast<char>(FieldNumber(record, f))));
  return std::to_string(FieldNumber(record, f));
}

// The base name of a list entry ("userNames[3]" -> "userNames").
std::string ListName(const FieldSpec& f) { return f.name.substr(0, f.name.find('[')); }

// The fields of a record as text lines, or as one JSON object: list entries
// gather into arrays, and `extra` (already formatted members) comes first.
void PrintRecord(const RecordLayout& layout, std::span<const uint8_t> record, bool json,
                 const std::function<bool(const FieldSpec&)>& shown, const std::vector<std::string>& extra,
                 const std::function<std::string(const FieldSpec&)>& note) {
  if (!json) {
    // Only the shown fields are measured, so a long hidden name does not widen the column.
    size_t width = 0;
    for (const FieldSpec& f : layout.fields)
      if (shown(f)) width = std::max(width, f.name.size());
    for (const FieldSpec& f : layout.fields) {
      if (!shown(f)) continue;
      std::string line = Padded(f.name, width + 2) + ValueText(record, f);
      const std::string n = note(f);
      if (!n.empty()) line += "  (" + n + ")";
      Out(line);
    }
    return;
  }
  std::string out = "{";
  bool first = true;
  // Each member goes through here, since `first` decides whether a comma is due.
  auto member = [&](const std::string& text) {
    out += first ? "" : ",";
    out += text;
    first = false;
  };
  for (const std::string& e : extra) member(e);
  for (size_t i = 0; i < layout.fields.size(); ++i) {
    const FieldSpec& f = layout.fields[i];
    // Entry 0 writes the whole list at once. The outer loop then passes over entries 1 and up,
    // which match neither branch, so a list's entries must stand side by side in the layout.
    if (f.entry == 0) {
      std::string list = JsonString(ListName(f)) + ":[";
      // The name test ends the run where another list follows directly. The comma depends on j
      // alone, so the shown entries must be the list's first ones, as ListedEntry makes them; with
      // none shown the array is empty.
      for (size_t j = i; j < layout.fields.size() && layout.fields[j].entry >= 0 && ListName(layout.fields[j]) == ListName(f); ++j)
        if (shown(layout.fields[j])) list.append(j == i ? "" : ",").append(JsonValue(record, layout.fields[j]));
      member(list + "]");
    } else if (f.entry < 0 && shown(f)) {
      // The season's state by its name, as the list gives it.
      const std::string value = f.name == "state" ? JsonString(note(f)) : JsonValue(record, f);
      // Of the notes only the state's reaches the JSON; dates stay the stored numbers there.
      member(JsonString(f.name) + ":" + value);
    }
  }
  Out(out + "}");
}

int ShowGame(const GameContext& registry, int n, const GameRecord& game, bool json) {
  RawRecord raw;
  // Games count from 1 and records from 0. The values printed come from these raw bytes, while the
  // list lengths and the state come from the decoded `game`.
  if (!ReadRaw(kGamesFileName, kGameRecordSize, n - 1, raw)) return kExitNoSuchGame;
  const bool inPlay = GameInUse(registry, n);
  const std::vector<std::string> extra = {"\"game\":" + std::to_string(n),
                                          std::string("\"inPlay\":") + (inPlay ? "true" : "false")};
  if (!json) Out("game " + std::to_string(n) + (inPlay ? ", in play on a node" : ""));
  PrintRecord(
      GameLayout(), raw, json, [&](const FieldSpec& f) { return ListedEntry(f, game); }, extra,
      [&](const FieldSpec& f) -> std::string {
        // Gives the state in words beside the stored value, and in place of it in JSON.
        if (f.name == "state") return StateName(GameStateOf(game));
        if (f.name == "startDate" || f.name == "endDate") {
          const auto date = static_cast<int32_t>(FieldNumber(raw, f));
          // An open game has no end date yet: that is no unknown date.
          if (f.name == "endDate" && date <= 0 && GameStateOf(game) == GameState::Open) return "not ended";
          return DateText(date);
        }
        return "";
      });
  return kExitOk;
}

// PLANET: its number in the game (1 = the first to join) or its exact name.
int ShowPlanet(int n, const std::string& which, bool json) {
  const std::string file = PlayerFileName(n);
  const RecordLayout planets = PlanetLayout();
  // The reference points into `planets`, which therefore has to be a named local that outlives it.
  // The layout must hold "planetName", as the result is used without a null test.
  const FieldSpec& nameField = *FindField(planets, "planetName");
  long number = 0;
  int64_t index = -1;
  RawRecord raw;
  // A number wins over a name, so a planet named "12" is found by its place, not by that name.
  // Operand 0 gives index -1 and fails below.
  if (ParseNumber(which, number)) {
    index = number - 1;
  } else {
    // The first exact match stops the scan by returning false. A missing file scans as empty,
    // leaves index at -1 and ends in the same message as an unknown name.
    ScanRaw(file, kPlanetRecordSize, [&](const RawRecord& r, int64_t i) {
      if (FieldText(r, nameField) != which) return true;
      index = i;
      return false;
    });
  }
  // The sign test comes first, so ReadRaw gets no negative index. ReadRaw itself turns down a
  // number past the end of the file.
  if (index < 0 || !ReadRaw(file, kPlanetRecordSize, index, raw)) {
    Err("game " + std::to_string(n) + " has no planet " + Shown(which));
    return kExitNoSuchGame;
  }
  PrintRecord(
      planets, raw, json, [](const FieldSpec&) { return true; },
      {"\"game\":" + std::to_string(n), "\"planet\":" + std::to_string(index + 1)},
      [](const FieldSpec&) { return std::string(); });
  return kExitOk;
}

}  // namespace

// The table prints row by row, while the JSON is gathered in one string and printed once after the
// loop.
int ListCommand(const GameContext& registry, const CommandLine& line) {
  const bool json = line.Has("--json");
  const std::vector<GameRecord> games = ReadAllGames(registry);
  if (!json) Out(" #  Name                  Turn  Last  Players  Min  Prot  State");
  std::string out = "[";
  for (size_t i = 0; i < games.size(); ++i) {
    const GameRecord& g = games[i];
    // The number is the position in the vector plus one, so free places keep their rows and the
    // games behind them their numbers.
    const int n = static_cast<int>(i + 1);
    const std::string state = ListedState(registry, g, n);
    if (json) {
      // JSON keeps the state and inPlay apart where the table joins them through ListedState: an
      // open game held by a node is "open" with inPlay true.
      out += (i == 0 ? "{" : ",{") + std::string("\"game\":") + std::to_string(n) +
             ",\"name\":" + JsonString(g.gameName.view()) + ",\"turn\":" + std::to_string(g.turn) +
             ",\"lastTurn\":" + std::to_string(g.lastTurnOfGame) + ",\"players\":" + std::to_string(g.playerCount) +
             ",\"minPlayers\":" + std::to_string(g.minPlayers) + ",\"protection\":" + std::to_string(g.protectionTurns) +
             ",\"state\":" + JsonString(StateName(GameStateOf(g))) + ",\"inPlay\":" +
             (!GamePlaceFree(g) && GameInUse(registry, n) ? "true" : "false") + "}";
    } else if (GamePlaceFree(g)) {
      Out(Right(n, 2) + "  " + Padded("-", 49) + "free");
    } else {
      // The widths follow the heading: 6 holds two spaces and "Turn", 9 two spaces and "Players".
      // Change both together.
      Out(Right(n, 2) + "  " + Padded(Shown(g.gameName.view()), 20) + Right(g.turn, 6) + Right(g.lastTurnOfGame, 6) +
          Right(g.playerCount, 9) + Right(g.minPlayers, 5) + Right(g.protectionTurns, 6) + "  " + state);
    }
  }
  if (json) Out(out + "]");
  return kExitOk;
}

int ShowCommand(const GameContext& registry, const CommandLine& line) {
  int n = 0;
  GameRecord game;
  // Fills n and game or returns the exit code to end with. The first operand is read without a
  // test, so the caller must have made sure of it.
  if (const int problem = ReadGameOperand(registry, line.operands[0], n, game); problem != kExitOk) return problem;
  const bool json = line.Has("--json");
  // A lone operand shows the game; a second one picks a planet in it.
  if (line.operands.size() == 1) return ShowGame(registry, n, game, json);
  return ShowPlanet(n, line.operands[1], json);
}

}  // namespace tool
