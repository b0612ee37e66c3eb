// Keys a caller types in a day's visit, for the plans of a season (attacker,
// second attacker, economist, trader, spy, absent, late joiner), each played
// through the built vanto with the fewest keys its screens allow, twice: with
// the classic keys (an amount moves one step per 4 or 6, a good of the trade
// grid is reached with 2) and with the keys of today's dialogs (9 and 3 ten
// steps, 7 and 1 the ends, = a typed amount, the grid's letters). Both runs of
// a visit start from the same files and must leave the same files behind, so
// the counts compare the same visit.
//
//   keys-per-visit --vanto PATH [--classic-vanto PATH] [--dir DIR] [--trace]
//
// --classic-vanto plays the classic keys with another build (an older one):
// the classic keys work the same in both. Prints one line per visit and the
// median per plan; exit code 0 when every visit reached its screens and both
// runs left the same files.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lobby/record_bytes.h"
#include "support/pty_process.h"

namespace {

using namespace lobby_e2e;

constexpr int kQuietMs = 60;
constexpr int kPollMs = 10;
bool trace = false;
int failures = 0;

// ---- the keys an amount takes ----

// A dialog's amount: its limits and one press of 6 (up) or 4 (down).
struct Dial {
  int64_t low, high;
  std::function<int64_t(int64_t, bool)> step;
};

Dial Steps(int64_t step, int64_t high) {
  return {0, high, [step, high](int64_t v, bool up) { return std::clamp<int64_t>(v + (up ? step : -step), 0, high); }};
}

int64_t BidUp(int64_t b) { return b >= 10000 ? b + 500 : b >= 1000 ? b + 100 : b >= 100 ? b + 50 : b + 10; }
int64_t BidDown(int64_t b) { return b > 10000 ? b - 500 : b > 1000 ? b - 100 : b > 100 ? b - 50 : b - 10; }
Dial BidDial(int64_t high) {
  return {0, high, [high](int64_t v, bool up) { return std::clamp<int64_t>(up ? BidUp(v) : BidDown(v), 0, high); }};
}

// Classic: only 6 and 4, one step a key.
std::string ClassicKeys(const Dial& d, int64_t from, int64_t to) {
  std::string keys;
  for (int64_t v = from; v != to && keys.size() < 100000;) {
    const bool up = to > v;
    v = d.step(v, up);
    keys += up ? '6' : '4';
  }
  return keys;
}

// Today: the shortest of the keys 6 4 9 3 7 1 (a search over the amounts they
// reach, a few keys deep) and a typed amount (=, its digits, ENTER).
std::string FewestKeys(const Dial& d, int64_t from, int64_t to) {
  std::string typed = "=" + std::to_string(to) + "\r";
  if (std::to_string(to).size() > std::to_string(std::max(d.low, d.high)).size()) typed.clear();
  const auto ten = [&](int64_t v, bool up) {
    for (int i = 0; i < 10; ++i) v = d.step(v, up);
    return v;
  };
  std::map<int64_t, std::string> seen{{from, ""}};
  std::vector<int64_t> frontier{from};
  const size_t depth = typed.empty() ? 40 : typed.size() - 1;
  for (size_t k = 0; k < depth && !seen.count(to); ++k) {
    std::vector<int64_t> next;
    for (int64_t v : frontier) {
      const std::pair<char, int64_t> moves[] = {{'6', d.step(v, true)}, {'4', d.step(v, false)}, {'9', ten(v, true)},
                                                {'3', ten(v, false)},  {'7', d.high},            {'1', d.low}};
      for (const auto& [key, w] : moves)
        if (!seen.count(w)) {
          seen[w] = seen[v] + key;
          next.push_back(w);
        }
    }
    frontier = std::move(next);
  }
  if (seen.count(to) && (typed.empty() || seen[to].size() < typed.size())) return seen[to];
  return typed;
}

// ---- a visit: actions from the main menu back to it ----

enum class Mode { kClassic, kToday };

struct Action {
  std::string name;
  // The keys of the action in the mode, from the main menu back to it.
  std::function<std::string(Mode)> keys;
};

std::string Amount(Mode m, const Dial& d, int64_t from, int64_t to) {
  return m == Mode::kClassic ? ClassicKeys(d, from, to) : FewestKeys(d, from, to);
}

// The actions below are keys inside their menu; Menu() adds the menu's letter
// from the main menu and the way back to it, so that a visit does all it does
// in a menu in one stay there, as a caller who saves keys does.
Action Menu(char letter, std::vector<Action> inside) {
  std::string names;
  for (const Action& a : inside) names += (names.empty() ? "" : ", ") + a.name;
  return {names, [=](Mode m) {
            std::string keys(1, letter);
            for (const Action& a : inside) keys += "|" + a.keys(m);
            return keys + "|m";
          }};
}

// Troops (kind 's') or missiles ('l') at the first target, `count` of `most`.
Action Attack(char kind, int64_t count, int64_t most) {
  return {std::string(kind == 's' ? "troops " : "IPBMs ") + std::to_string(count), [=](Mode m) {
            return std::string(1, kind) + "|y|" + kind + "|" + Amount(m, Steps(1, most), 0, count) + "|\r|a";
          }};
}

// A production table ('c' build, 'd' take apart) and the rows (1 to 9) built
// there, each with its count and the dialog's maximum; the cursor stays on a
// row after its count and goes the shorter way round to the next.
struct Build {
  int row;
  int64_t count, most;
};
Action Produce(char mode, std::vector<Build> builds) {
  std::string names;
  for (const Build& b : builds)
    names += (names.empty() ? "" : ", ") + std::string(mode == 'c' ? "build " : "take apart ") +
             std::to_string(b.count) + " of row " + std::to_string(b.row);
  return {names, [=](Mode m) {
            std::string keys(1, mode);
            int at = 1;
            for (const Build& b : builds) {
              const int down = (b.row - at + 9) % 9, up = (at - b.row + 9) % 9;
              keys += "|" + (down <= up ? std::string(static_cast<size_t>(down), '2') : std::string(static_cast<size_t>(up), '8'));
              keys += "\r|" + Amount(m, Steps(1, b.most), 0, b.count) + "|\r";
              at = b.row;
            }
            return keys + "|q";
          }};
}

Action Advertise(int64_t credits, int64_t most) {
  return {"advertise " + std::to_string(credits),
          [=](Mode m) { return "i|" + Amount(m, Steps(50, most), 0, credits) + "|\r|y"; }};
}

Action Contentment(int64_t points, int64_t most) {
  return {"contentment " + std::to_string(points),
          [=](Mode m) { return "r|" + Amount(m, Steps(1, most), 0, points) + "|\r|y"; }};
}

Action Rate(char which, int64_t from, int64_t to) {
  return {std::string(which == 't' ? "tax " : "draft ") + std::to_string(to),
          [=](Mode m) { return std::string(1, which) + "|" + Amount(m, Steps(1, 99), from, to) + "|\r"; }};
}

Action Borrow(int64_t amount, int64_t most) {
  return {"borrow " + std::to_string(amount),
          [=](Mode m) { return "l|t|" + Amount(m, Steps(100, most), 0, amount) + "|\r|x"; }};
}

Action Bid(int64_t from, int64_t to, int64_t most) {
  return {"bid " + std::to_string(to), [=](Mode m) { return "a|b|" + Amount(m, BidDial(most), from, to) + "|\r|x"; }};
}

// An offer to the first partner: goods sent (row 0-8 of the SEND side) and
// asked for (RECEIVE side), each with its step and the owner's stock.
struct Good {
  int row;
  int64_t step, stock, amount;
};
constexpr char kLetters[] = "OREFTABI$";

// The cursor from (row, column) to the good. The grid's 18 places form one
// ring: 2 goes down the SEND column and on into the RECEIVE column, 8 the
// other way. Classic: the shorter way round with 2 or 8. Today also a letter
// (its good in the column the cursor is in), and a letter to an end row
// followed by one wrap into the other column.
std::string MoveTo(Mode m, int& row, bool& send, const Good& g, bool toSend) {
  const auto place = [](int r, bool s) { return s ? r : 9 + r; };
  const auto ring = [&](int fromRow, bool fromSend) {
    const int a = place(fromRow, fromSend), b = place(g.row, toSend);
    const int down = (b - a + 18) % 18, up = (a - b + 18) % 18;
    return down <= up ? std::string(static_cast<size_t>(down), '2') : std::string(static_cast<size_t>(up), '8');
  };
  std::string best = ring(row, send);
  if (m == Mode::kToday) {
    const auto letter = [](int r) { return std::string(1, kLetters[r]); };
    std::vector<std::string> ways;
    if (send == toSend) ways.push_back(row == g.row ? "" : letter(g.row));
    // To the column's first row and up into the other column's last, or to
    // its last row and down into the other's first; then the good's letter.
    ways.push_back((row == 0 ? "" : letter(0)) + "8" + ring(8, !send));
    ways.push_back((row == 8 ? "" : letter(8)) + "2" + ring(0, !send));
    if (send != toSend) {
      ways.push_back((row == 0 ? "" : letter(0)) + "8" + (g.row == 8 ? "" : letter(g.row)));
      ways.push_back((row == 8 ? "" : letter(8)) + "2" + (g.row == 0 ? "" : letter(g.row)));
    }
    for (const std::string& w : ways)
      if (w.size() < best.size()) best = w;
  }
  row = g.row;
  send = toSend;
  return best;
}

Action Offer(std::vector<Good> sent, std::vector<Good> asked) {
  return {"offer", [=](Mode m) {
            std::string keys = "s|";
            int row = 0;
            bool send = true;
            for (const Good& g : sent)
              keys += MoveTo(m, row, send, g, true) + "\r|" + Amount(m, Steps(g.step, g.stock), 0, g.amount) + "|\r|";
            for (const Good& g : asked)
              keys += MoveTo(m, row, send, g, false) + "\r|" + Amount(m, Steps(g.step, g.stock), 0, g.amount) + "|\r|";
            return keys + "s|\r";
          }};
}

// A covert operation against the first target ('b', 'l', 'i', 'j').
Action Covert(char op) {
  return {std::string("covert ") + op, [=](Mode) { return std::string(1, op) + "|y|t|a"; }};
}

Action ReadNews() {
  return {"news", [](Mode) { return std::string("n"); }};  // no news waits: nothing to page
}

struct Visit {
  std::string plan;
  std::string user;  // whose planet
  std::vector<Action> actions;
};

// ---- the game every visit starts from ----

struct Player {
  std::string user, planet, alias;
};
const Player kPlayers[] = {
    {"Attacker", "Terra", "Warlord"},   {"Raider", "Draco", "Reaver"},   {"Economist", "Lyra", "Banker"},
    {"Trader", "Vega", "Merchant"},     {"Spy", "Corvus", "Shadow"},     {"Absent", "Pavo", "Sleeper"},
    {"Latecomer", "Hydra", "Newcomer"}, {"Target", "Mars", "Enemy"},
};
constexpr int kPlayerCount = 8;

std::string PlanetOf(const Player& p, int index) {
  std::string r = PlanetBytes(p.user, p.planet, p.alias, 200000);
  PutInt32(r, 82, 5000);     // oil
  PutInt32(r, 86, 5000);     // ore
  PutInt32(r, 90, 5000);     // exotics
  PutInt32(r, 94, 5000);     // food
  PutInt32(r, 102, 500);     // electronics
  PutInt16(r, 106, 5);       // oil rigs
  PutInt16(r, 108, 5);       // exotic mines
  PutInt16(r, 110, 5);       // ore mines
  PutInt16(r, 112, 20);      // food plants
  PutInt32(r, 120, 60000);   // population
  PutInt32(r, 136, 1000);    // troops
  PutInt16(r, 142, 30);      // army level
  PutInt16(r, 146, 10);      // atts
  PutInt16(r, 148, 10);      // abms
  PutInt16(r, 150, 40);      // ipbms
  PutInt16(r, 152, 60);      // contentment
  PutInt16(r, 154, 9);       // tax
  PutInt16(r, 156, 11);      // draft
  PutInt16(r, 158, static_cast<int16_t>(1 + index));  // location
  PutInt16(r, 160, static_cast<int16_t>(1 + 2 * index));
  for (size_t t = 162; t <= 165; ++t) r[t] = 10;  // techs
  return r;
}

void WriteGame(const std::string& dir) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string game = GameBytes("Season", 8, kPlayerCount);  // turn 8 of 40, 6 players to start
  PutInt16(game, 25, 3);                                      // protection over after turn 3
  std::string planets;
  for (int i = 0; i < kPlayerCount; ++i) {
    ListPlayer(game, i, kPlayers[i].user, kPlayers[i].planet, kPlayers[i].alias);
    planets += PlanetOf(kPlayers[i], i);
  }
  auto write = [&](const std::string& name, const std::string& bytes) {
    FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  };
  write("GAMES.DAT", game);
  write("GAME1.DAT", planets);
  std::string lot(14, '\0');  // 8 IPBMs, high bid 600
  PutInt16(lot, 0, 9);
  PutInt32(lot, 2, 600);
  PutInt16(lot, 8, 12);
  PutInt16(lot, 10, 8);
  write("AUCT1.DAT", lot);
}

std::string ReadFile(const std::string& path) {
  std::string s;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
  }
  return s;
}

// ---- playing a visit ----

void WaitQuiet(PtyProcess& p) {
  int quiet = 0;
  for (int i = 0; i < 2000 && quiet < kQuietMs; ++i) {
    const size_t before = p.output().size();
    p.Drain(kPollMs);
    quiet = p.output().size() == before ? quiet + kPollMs : 0;
  }
}

struct Played {
  int64_t keys = 0;
  std::map<std::string, std::string> files;
};

Played Play(const std::string& vanto, const std::string& dir, const Visit& v, Mode m) {
  WriteGame(dir);
  PtyProcess::Options options;
  options.directory = dir;
  options.env = {"VANTO_SEED=2025"};
  PtyProcess door(vanto, {"/L"}, options);
  Played out;
  // Keys go screen by screen ('|' between them, not a key): a screen may
  // discard what was typed ahead of it.
  auto send = [&](const std::string& keys, bool counted) {
    size_t from = 0;
    for (;;) {
      const size_t bar = keys.find('|', from);
      const std::string part = keys.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
      if (!part.empty()) door.Send(part);
      if (counted) out.keys += static_cast<int64_t>(part.size());
      WaitQuiet(door);
      if (bar == std::string::npos) break;
      from = bar + 1;
    }
  };
  // Every action ends on the main menu: its title on the menu panel's first row.
  const auto atMainMenu = [&] {
    return door.WaitFor([](const ScreenModel& s) { return s.Text(2, 3, 28).find("Main Menu") != std::string::npos; },
                        20000);
  };
  if (!door.WaitForText("Enter Name:", 5000)) ++failures;
  send(v.user + "\r", false);  // the BBS's name, not a key of the visit
  send("\r", false);           // ANSI
  send("e\r", true);           // the game
  if (!atMainMenu()) {
    ++failures;
    std::fprintf(stderr, "keys-per-visit: %s did not reach the main menu\n%s\n", v.user.c_str(), door.screen().Dump().c_str());
  }
  for (const Action& a : v.actions) {
    send(a.keys(m), true);
    const bool back = atMainMenu();
    if (trace) std::fprintf(stderr, "=== %s: %s\n%s\n", v.user.c_str(), a.name.c_str(), door.screen().Dump().c_str());
    if (!back) {
      ++failures;
      std::fprintf(stderr, "keys-per-visit: %s's %s did not end on the main menu\n%s\n", v.user.c_str(),
                   a.name.c_str(), door.screen().Dump().c_str());
      break;
    }
  }
  send("x", true);  // leaves the game
  door.Send("q");
  if (door.WaitExit(10000) != 0) ++failures;
  for (const char* name : {"GAME1.DAT", "ATTACK1.DAT", "TRANS1.DAT", "AUCT1.DAT", "NEWS1.DAT", "COMM1.DAT"})
    out.files[name] = ReadFile(dir + "/" + name);
  return out;
}

// The season's visits, three of each plan that calls (early, middle, late);
// the absent player calls once before he stops.
std::vector<Visit> Season() {
  const Good oil{0, 5, 5000, 400}, food{3, 5, 5000, 150}, troopsOut{4, 10, 1000, 200};
  const Good credits{8, 250, 200000, 2000}, theirTroops{4, 10, 1000, 60}, theirCredits{8, 250, 200000, 5000};
  const Good theirOre{1, 5, 5000, 300};
  const auto M = [](std::vector<Action> a) { return Menu('m', std::move(a)); };
  const auto P = [](std::vector<Build> b) { return Menu('p', {Produce('c', std::move(b))}); };
  const auto R = [](std::vector<Action> a) { return Menu('r', std::move(a)); };
  const auto E = [](std::vector<Action> a) { return Menu('e', std::move(a)); };
  const auto T = [](std::vector<Action> a) { return Menu('t', std::move(a)); };
  const auto C = [](std::vector<Action> a) { return Menu('c', std::move(a)); };
  return {
      {"attacker", "Attacker", {M({Attack('s', 296, 1000), Attack('l', 8, 40)}), P({{9, 10, 200}}), T({ReadNews()})}},
      {"attacker", "Attacker", {M({Attack('s', 600, 1000), Attack('l', 15, 40)}), P({{7, 20, 390}})}},
      {"attacker", "Attacker", {M({Attack('s', 1000, 1000)}), P({{8, 25, 500}}), E({Rate('d', 11, 25)})}},
      {"second attacker", "Raider", {M({Attack('s', 450, 1000), Attack('l', 20, 40)}), E({Borrow(3000, 20000)})}},
      {"second attacker", "Raider", {M({Attack('s', 150, 1000)}), P({{9, 12, 200}}), E({Rate('t', 9, 14)})}},
      {"second attacker", "Raider", {M({Attack('l', 40, 40), Attack('s', 800, 1000)}), T({ReadNews()})}},
      // The economist's days as the season's runs measured them (about 120
      // classic keys): advertising, contentment, a rate, a loan, food plants.
      {"economist", "Economist",
       {R({Advertise(2500, 200000), Contentment(10, 5000)}), E({Rate('t', 9, 11)}), P({{5, 10, 99}})}},
      {"economist", "Economist", {R({Advertise(2000, 200000)}), E({Borrow(3000, 20000)}), P({{5, 6, 99}, {2, 3, 99}})}},
      {"economist", "Economist", {R({Advertise(3000, 200000), Contentment(10, 5000)}), P({{6, 2, 100}}), T({ReadNews()})}},
      // A day of heavier building and borrowing.
      {"economist", "Economist",
       {R({Advertise(3000, 200000), Contentment(25, 5000)}), E({Borrow(5000, 20000), Rate('t', 9, 12)}),
        P({{5, 12, 99}, {2, 6, 99}})}},
      {"trader", "Trader", {T({Offer({oil}, {theirCredits}), Offer({food}, {theirTroops}), ReadNews()})}},
      {"trader", "Trader", {T({Offer({troopsOut}, {theirOre}), Offer({oil, food}, {})}), E({Bid(600, 1500, 32767)})}},
      {"trader", "Trader", {T({Offer({credits}, {theirOre}), Offer({oil}, {theirCredits, theirTroops})})}},
      {"spy", "Spy", {C({Covert('j'), Covert('i')}), E({Borrow(2000, 20000)}), T({ReadNews()})}},
      {"spy", "Spy", {C({Covert('b'), Covert('l')}), E({Bid(600, 1200, 32767)})}},
      {"spy", "Spy", {C({Covert('l'), Covert('j')}), E({Rate('t', 9, 15)})}},
      {"absent", "Absent", {E({Rate('t', 9, 20), Rate('d', 11, 30)}), P({{5, 30, 99}})}},
      {"late joiner", "Latecomer",
       {P({{2, 5, 99}, {3, 5, 99}, {4, 5, 99}}), R({Advertise(2000, 200000), Contentment(10, 5000)})}},
      {"late joiner", "Latecomer", {P({{5, 15, 99}}), R({Advertise(3000, 200000)}), E({Borrow(4000, 20000)})}},
      {"late joiner", "Latecomer", {P({{6, 4, 100}}), M({Attack('s', 250, 1000)}), T({ReadNews()})}},
  };
}

int64_t Median(std::vector<int64_t> v) {
  std::sort(v.begin(), v.end());
  if (v.empty()) return 0;
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string vanto, classicVanto, dir = "/tmp/keys-per-visit";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--trace") trace = true;
    else if (i + 1 < argc && a == "--vanto") vanto = argv[++i];
    else if (i + 1 < argc && a == "--classic-vanto") classicVanto = argv[++i];
    else if (i + 1 < argc && a == "--dir") dir = argv[++i];
    else {
      std::fprintf(stderr, "usage: keys-per-visit --vanto PATH [--classic-vanto PATH] [--dir DIR] [--trace]\n");
      return 2;
    }
  }
  if (vanto.empty()) {
    std::fprintf(stderr, "keys-per-visit: --vanto is needed\n");
    return 2;
  }
  if (classicVanto.empty()) classicVanto = vanto;
  // The door runs in the game's directory.
  vanto = std::filesystem::absolute(vanto).string();
  classicVanto = std::filesystem::absolute(classicVanto).string();
  std::map<std::string, std::vector<int64_t>> before, after;
  std::vector<std::string> order;
  std::printf("%-16s %-10s %8s %8s  actions\n", "plan", "player", "classic", "today");
  for (const Visit& v : Season()) {
    const Played classic = Play(classicVanto, dir + "/classic", v, Mode::kClassic);
    const Played today = Play(vanto, dir + "/today", v, Mode::kToday);
    std::string names;
    for (const Action& a : v.actions) names += (names.empty() ? "" : ", ") + a.name;
    std::printf("%-16s %-10s %8lld %8lld  %s\n", v.plan.c_str(), v.user.c_str(), static_cast<long long>(classic.keys),
                static_cast<long long>(today.keys), names.c_str());
    for (const auto& [name, bytes] : classic.files)
      if (today.files.at(name) != bytes) {
        ++failures;
        std::fprintf(stderr, "keys-per-visit: %s's visit left %s different in the two runs\n", v.user.c_str(),
                     name.c_str());
      }
    if (!before.count(v.plan)) order.push_back(v.plan);
    before[v.plan].push_back(classic.keys);
    after[v.plan].push_back(today.keys);
  }
  std::printf("\nmedian keys per visit\n%-16s %8s %8s %7s\n", "plan", "classic", "today", "share");
  for (const std::string& plan : order) {
    const int64_t b = Median(before[plan]), a = Median(after[plan]);
    std::printf("%-16s %8lld %8lld %6.0f%%\n", plan.c_str(), static_cast<long long>(b), static_cast<long long>(a),
                b > 0 ? 100.0 * static_cast<double>(a) / static_cast<double>(b) : 0.0);
  }
  std::vector<int64_t> allBefore, allAfter;
  for (const std::string& plan : order) {
    allBefore.insert(allBefore.end(), before[plan].begin(), before[plan].end());
    allAfter.insert(allAfter.end(), after[plan].begin(), after[plan].end());
  }
  const int64_t b = Median(allBefore), a = Median(allAfter);
  std::printf("%-16s %8lld %8lld %6.0f%%\n", "every visit", static_cast<long long>(b), static_cast<long long>(a),
              b > 0 ? 100.0 * static_cast<double>(a) / static_cast<double>(b) : 0.0);
  if (failures > 0) std::fprintf(stderr, "keys-per-visit: %d failures\n", failures);
  return failures == 0 ? 0 : 1;
}
