// Plays one fixed, seeded campaign with the built programs given on the
// command line and leaves its data directory behind, so that two builds can be
// compared file by file (scripts/same-files does that):
//
//   seeded-files --vanto PATH --vanturn PATH --dir DIR [--seed N] [--days D]
//
// Three callers create a game (custom: six turns, two of protection) and found
// their planets through the lobby, then
// every day each one walks a fixed round of the in-game menus (building,
// buying and selling, the bank and the auction, taxes, bombing and covert
// operations once the protection is over, missiles and troops, messages and
// trade offers), and the built vanturn advances the game between the days.
// Every program runs under a pseudo-terminal with VANTO_SEED set, so the draws
// repeat; a step waits for a text it names or, where it names none, until the
// screen has been quiet for a moment (the program waits for the next key).
// Exit code 0 when every step saw its text and every program ended with 0.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/pty_process.h"

namespace {

constexpr int kQuietMs = 100;  // no output for this long: the door waits for a key
constexpr int kPollMs = 20;

struct Step {
  std::string keys;
  std::string_view waitFor;  // empty: wait until the screen is quiet
};

struct Settings {
  std::string vanto, vanturn, dir;
  std::string seed = "4711";
  int days = 6;  // the sixth night ends the game (its last turn is 6)
};

struct Caller {
  std::string_view user, planet, alias;
};

constexpr Caller kCallers[] = {
    {"Alice Archer", "Terra", "Bossman"},
    {"Bob Baker", "Vega Prime", "Chief"},
    {"Carol Cole", "Orion", "Queen"},
};

int failures = 0;

void Fail(const std::string& what, const PtyProcess& p) {
  ++failures;
  std::fprintf(stderr, "seeded-files: %s on\n%s\n", what.c_str(), p.screen().Dump().c_str());
}

// Reads output until nothing has arrived for kQuietMs (at most about 20 s).
void WaitQuiet(PtyProcess& p) {
  int quiet = 0;
  for (int i = 0; i < 1000 && quiet < kQuietMs; ++i) {
    const size_t before = p.output().size();
    p.Drain(kPollMs);
    quiet = p.output().size() == before ? quiet + kPollMs : 0;
  }
}

// SEEDED_TRACE=1 in the environment: every step's keys and the screen after it.
const bool trace = std::getenv("SEEDED_TRACE") != nullptr;

// Keys that lead out of any screen back towards the menu a step expects: a
// round whose keys met a refusal or another path (a planet with nothing to
// trade) finds its way back the same way in every build.
constexpr std::string_view kWayBack[] = {"a", "q", "m", "x", " ", "\r", "n"};

bool Reached(PtyProcess& p, std::string_view text) {
  return p.screen().Contains(text) || p.WaitForText(text, 1500);
}

void Run(PtyProcess& p, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    p.Send(s.keys);
    if (trace) std::fprintf(stderr, "=== keys \"%s\"\n", s.keys.c_str());
    WaitQuiet(p);
    if (!s.waitFor.empty() && !Reached(p, s.waitFor)) {
      bool found = false;
      for (int round = 0; round < 3 && !found; ++round)
        for (std::string_view key : kWayBack) {
          p.Send(key);
          WaitQuiet(p);
          if (trace) std::fprintf(stderr, "=== way back \"%s\"\n", std::string(key).c_str());
          if ((found = p.screen().Contains(s.waitFor))) break;
        }
      if (!found) {
        Fail("after \"" + s.keys + "\" no \"" + std::string(s.waitFor) + "\"", p);
        return;
      }
    }
    if (trace) std::fprintf(stderr, "%s\n", p.screen().Dump().c_str());
  }
}

std::unique_ptr<PtyProcess> StartDoor(const Settings& settings) {
  PtyProcess::Options options;
  options.directory = settings.dir;
  options.env = {"VANTO_SEED=" + settings.seed};
  return std::make_unique<PtyProcess>(settings.vanto, std::vector<std::string>{"/L"}, options);
}

// From the start of the door to the lobby menu, as the caller.
std::vector<Step> ToLobby(const Caller& c) {
  return {{"", "Enter Name:"}, {std::string(c.user) + "\r", "Do you have ANSI? (Y/n)"}, {"\r", "Quit Vanto"}};
}

// A custom game that ends within the run: last turn 6, two turns of
// protection, two players to start.
std::vector<Step> CreateGame() {
  return {{"s", "Create which type of game?"},
          {"c", "Enter Game Name:"},
          {"Seeded Sector\r", "Custom Game Settings"},
          {"\r" + std::string(34, '4'), ""},
          {"\r" + std::string(4, '4'), ""},
          {"\r" + std::string(4, '4'), ""},
          {"\r", "Available Games"}};
}

std::vector<Step> Found(const Caller& c) {
  return {{"e", "Select Which Game To Play"},
          {"\r", "Welcome to Vantorum"},
          {std::string(c.planet) + "\r", "Now you need to choose a name that"},
          {std::string(c.alias) + "\r", "A Aborts - Any Other Key Enters Game"},
          {"g", "Quick Game Background"},
          {" ", ""},
          {" ", "Starting Statistics"},
          {" ", "Main Menu"}};
}

// One day's round of the in-game menus, the same for every caller. Where an
// action is refused (no money, the protection, no target) the keys that
// follow still lead back to the menu the next step expects.
std::vector<Step> Round(int day) {
  const std::string text = "Day " + std::to_string(day) + " greetings\rfrom the seeded run\r\rs";
  return {
      // Production: ABMs (three), then food plants through the other screen.
      {"p", "Production Menu"}, {"c", "Cur Amt"}, {"2222222\r", ""}, {"666\r", ""}, {"q", ""},
      {"d", "Cur Amt"}, {"2222\r", ""}, {"66\r", ""}, {"q", ""}, {"m", " Main Menu "},
      // Resources: technology, a satellite, advertising.
      {"r", "Resources Menu"}, {"a", "Raise which Technology"}, {"\r", ""}, {"2\r", ""}, {"q", ""},
      {"b", ""}, {"y", ""}, {"i", ""}, {"66\r", ""}, {"y", ""}, {"m", " Main Menu "},
      // Empire: taxes, draft, the auction, the bank, the planets' view.
      {"e", "Empire Menu"}, {"t", "Current Tax Rate"}, {"6\r", ""}, {"d", "Current Draft Rate"}, {"66\r", ""},
      {"a", ""}, {"b", ""}, {"66", ""}, {"\r", ""}, {"x", ""},
      {"l", ""}, {"t", ""}, {"666", ""}, {"\r", ""}, {"p", ""}, {"6\r", ""}, {"x", ""},
      {"p", ""}, {"n", ""}, {"x", ""}, {"m", " Main Menu "},
      // Military: bombing until it succeeds or the tries run out, missiles, troops.
      {"m", ""}, {"b", ""}, {"y", ""}, {"t", ""}, {"t", ""}, {"t", ""}, {"a", ""},
      {"l", ""}, {"y", ""}, {"l", ""}, {"6\r", ""}, {"a", ""},
      {"s", ""}, {"y", ""}, {"s", ""}, {"666\r", ""}, {"a", ""}, {"m", " Main Menu "},
      // Covert: jamming, then spying.
      {"c", ""}, {"j", ""}, {"y", ""}, {"t", ""}, {"t", ""}, {"a", ""}, {"m", " Main Menu "},
      // Trade: read (and reply to) messages, write to planet 1, news, offers.
      {"t", "Trade Menu"}, {"r", ""}, {"r", ""}, {"Thanks.\r\r", ""}, {"s", ""}, {" ", ""},
      {"w", ""}, {"1\r", ""}, {text, ""},
      {"n", ""}, {" ", ""}, {" ", ""},
      {"v", ""}, {"a", ""}, {"s", ""}, {"\r6\rs", ""}, {"\r", ""}, {"m", " Main Menu "},
  };
}

int RunDoor(const Settings& settings, const std::vector<Step>& steps) {
  auto door = StartDoor(settings);
  Run(*door, steps);
  door->Send("q");
  const int code = door->WaitExit(10000);
  if (code != 0) {
    ++failures;
    std::fprintf(stderr, "seeded-files: vanto ended with %d\n", code);
  }
  return code;
}

int onlyVisits = 1000;  // SEEDED_ONLY_VISITS=N: stop after N visits (to trace the first ones)

void Visit(const Settings& settings, const Caller& c, int day, bool create, bool found) {
  if (onlyVisits-- <= 0) return;
  std::vector<Step> steps = ToLobby(c);
  if (create) {
    const std::vector<Step> more = CreateGame();
    steps.insert(steps.end(), more.begin(), more.end());
  }
  if (found) {
    const std::vector<Step> more = Found(c);
    steps.insert(steps.end(), more.begin(), more.end());
  } else {
    steps.push_back({"e\r", "Main Menu"});
  }
  const std::vector<Step> round = Round(day);
  steps.insert(steps.end(), round.begin(), round.end());
  steps.push_back({"x", "Enter A Game"});
  RunDoor(settings, steps);
}

void Night(const Settings& settings) {
  PtyProcess::Options options;
  options.directory = settings.dir;
  options.env = {"VANTO_SEED=" + settings.seed};
  PtyProcess turn(settings.vanturn, {}, options);
  const int code = turn.WaitExit(60000);
  if (code != 0) {
    ++failures;
    std::fprintf(stderr, "seeded-files: vanturn ended with %d\n", code);
  }
}

bool ParseArgs(int argc, char** argv, Settings& s) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view flag = argv[i];
    const std::string value = argv[i + 1];
    if (flag == "--vanto") s.vanto = value;
    else if (flag == "--vanturn") s.vanturn = value;
    else if (flag == "--dir") s.dir = value;
    else if (flag == "--seed") s.seed = value;
    else if (flag == "--days") s.days = std::atoi(value.c_str());
    else return false;
  }
  return (argc % 2) == 1 && !s.vanto.empty() && !s.vanturn.empty() && !s.dir.empty() && s.days > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (!ParseArgs(argc, argv, settings)) {
    std::fprintf(stderr, "usage: seeded-files --vanto PATH --vanturn PATH --dir DIR [--seed N] [--days D]\n");
    return 2;
  }
  std::filesystem::create_directories(settings.dir);
  if (const char* only = std::getenv("SEEDED_ONLY_VISITS")) onlyVisits = std::atoi(only);
  // The programs run in the data directory: their paths must not be relative.
  settings.vanto = std::filesystem::absolute(settings.vanto).string();
  settings.vanturn = std::filesystem::absolute(settings.vanturn).string();
  for (int day = 1; day <= settings.days; ++day) {
    for (size_t k = 0; k < std::size(kCallers); ++k) Visit(settings, kCallers[k], day, day == 1 && k == 0, day == 1);
    Night(settings);
  }
  std::printf("seeded-files: %d days in %s, %d failures\n", settings.days, settings.dir.c_str(), failures);
  return failures == 0 ? 0 : 1;
}
