// bench/server-load: 100 callers at once through vantod in one game
// directory while vanturn runs. All 100 reach the lobby over rlogin, 20 of
// them found the planets of game 1 one after the other (a game takes one
// caller at a time), the other 80 read the Galactic Analysis; vanturn runs
// in the middle of it. Then nothing may be lost or torn: every planet there
// once under its tagged name, `vantool check` clean, every call logged.
// Reported: the server's processor time per call and its memory with 100
// calls against its memory idle.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/line_support.h"
#include "support/pty_process.h"

namespace {

// Indexes 0 to 19 are the founders and 20 to 99 the readers. The maxCallers values in the
// vantod.json that main writes, 110 and 105, lie above this number and have to grow with it.
constexpr int kCallers = 100;
constexpr int kFounders = 20;

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The process's user and system time in milliseconds.
double CpuMs(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // The second field is the program's name in parentheses and may itself hold blanks or
  // parentheses, so counting starts after the last one; the first word read is then field 3.
  std::istringstream in(text.substr(text.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && in >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  // Both fields count clock ticks: at 100 ticks per second, 250 ticks give 2500 ms. The time of
  // child processes stands in other fields and is not included.
  return (utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A line of /proc/PID/status in kB (VmRSS, VmHWM).
long StatusKb(pid_t pid, const std::string& key) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(f, line))
    if (line.starts_with(key + ":")) return std::stol(line.substr(key.size() + 1));
  return -1;
}

// Returns null when connecting, the login or the server's answer fails, so callers must test the
// result before use.
std::unique_ptr<CallerEnd> Rlogin(int port, const std::string& name) {
  const int fd = ConnectLoopback(port);
  if (fd < 0) return nullptr;
  // The zero bytes are added as single characters because a literal that begins with one would end
  // there as a C string. The first name field carries the board's secret from vantod.json, the
  // second the caller's name.
  const std::string login = std::string(1, '\0') + "load-secret" + '\0' + name + '\0' + "ansi-bbs/115200" + '\0';
  if (write(fd, login.data(), login.size()) != static_cast<ssize_t>(login.size())) return nullptr;
  pollfd p{fd, POLLIN, 0};
  char c = 1;
  // The server accepts with one zero byte. Only that byte is read, so the door's first output
  // stays on the socket for CallerEnd.
  if (poll(&p, 1, 10000) != 1 || read(fd, &c, 1) != 1 || c != '\0') return nullptr;
  return std::make_unique<CallerEnd>(fd, false);
}

// Stops at the first text that does not appear, so later keys never reach a screen they were not
// meant for. The timeout holds for each step, not for the whole list.
bool Steps(CallerEnd& caller, const std::vector<std::pair<std::string, std::string>>& steps, int timeoutMs = 20000) {
  for (const auto& [keys, shown] : steps) {
    caller.Send(keys);
    if (!caller.WaitForText(shown, timeoutMs)) return false;
  }
  return true;
}

int Run(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
        const std::vector<std::string>& env = {}) {
  PtyProcess::Options options;
  options.directory = dir;
  options.env = env;
  PtyProcess p(program, args, options);
  return p.WaitExit(300000);
}

// The turn of the registry's first game (a 16-bit field at offset 27).
int GameTurn(const std::string& registry) {
  if (registry.size() < 29) return -1;
  // Low byte first: 2Ch 01h gives 44 + 256 = 300. Without the casts a byte of 80h or more could
  // turn negative where char is signed.
  return static_cast<uint8_t>(registry[27]) | static_cast<uint8_t>(registry[28]) << 8;
}

}  // namespace

int main() {
  // Declared before the server, so both directories outlive it: locals are destroyed in reverse
  // order.
  TempDir game, state;
  const int port = FreePort();
  game.Write("vantod.json", R"({"gameDirectory": ")" + game.path() + R"(", "stateDirectory": ")" + state.path() +
                                R"(", "door": ")" VANTO_BIN R"(", "rloginPort": )" + std::to_string(port) +
                                R"(, "telnetPort": 0, "maxCallers": 110, "boards": [
      {"tag": "LD", "secret": "load-secret", "maxCallers": 105}]})");
  PtyProcess::Options options;
  options.directory = game.path();
  PtyProcess server(VANTOD_BIN, {game.File("vantod.json")}, options);
  if (!WaitListening(port)) {
    std::fprintf(stderr, "vantod does not listen\n");
    return 1;
  }
  {
    // This extra call makes the game the founders enter. It ends before the idle figures are
    // taken, and it is the one added to kCallers when the log is judged.
    auto first = Rlogin(port, "Maker");
    if (!first || CreateGameFromTheStart(*first, "andromeda", "Andromeda") != "") return 1;
    first->Send("q");
    first->WaitClosed(10000);
  }
  const int turnBefore = GameTurn(game.Read("GAMES.DAT"));
  const long idleRssKb = StatusKb(server.pid(), "VmRSS");
  const double cpu0 = CpuMs(server.pid());

  // All of them in the lobby at once.
  const double t0 = NowMs();
  std::vector<std::unique_ptr<CallerEnd>> callers(kCallers);
  std::vector<std::thread> joining;
  int inLobby = 0;
  // Plain ints, not bool: vector<bool> packs its elements into shared bits, and threads writing
  // neighbouring callers would then race.
  std::vector<int> reached(kCallers, 0);
  for (int i = 0; i < kCallers; ++i)
    joining.emplace_back([&, i] {
      char name[16];
      std::snprintf(name, sizeof name, "Caller%03d", i);
      callers[i] = Rlogin(port, name);
      reached[i] = callers[i] && callers[i]->WaitForText("Do you have ANSI? (Y/n)", 30000) &&
                   Steps(*callers[i], {{"y", "Quit Vanto"}}, 30000);
    });
  for (std::thread& t : joining) t.join();
  for (int r : reached) inLobby += r;
  const double lobbyMs = NowMs() - t0;
  // Taken while the callers' connections are still held open, so it can be set against the idle
  // figure.
  const long busyRssKb = StatusKb(server.pid(), "VmRSS");

  // The founders one after the other, the others reading, vanturn meanwhile.
  int nightlyExit = -1;
  double nightlyMs = 0;
  std::thread nightly;
  // Touches only indexes from kFounders up while the loop below uses those under it, so the two
  // threads share no element. inLobby is already summed and does not change.
  std::thread readers([&] {
    for (int i = kFounders; i < kCallers; ++i)
      if (reached[i]) reached[i] = Steps(*callers[i], {{"g", "Galactic"}});
  });
  int founded = 0;
  for (int i = 0; i < kFounders; ++i) {
    // Half the planets founded: the nightly run, while the others go on.
    if (i == kFounders / 2)
      nightly = std::thread([&] {
        const double start = NowMs();
        nightlyExit = Run(VANTURN_BIN, {}, game.path(), {"VANTURN_PAUSE_MS=0"});
        nightlyMs = NowMs() - start;
      });
    // This skip must stay below the start of vanturn: if caller 10 missed the lobby and were
    // skipped first, the thread would not exist and nightly.join() would throw.
    if (!reached[i]) continue;
    char planet[16], leader[16];
    std::snprintf(planet, sizeof planet, "World%03d", i);
    std::snprintf(leader, sizeof leader, "Lead%03d", i);
    bool ok = false;
    // A busy game costs about 3.5 s per attempt, 3 s waiting for the welcome and 0.5 s asleep, so
    // 20 attempts last some 70 s.
    for (int attempt = 0; attempt < 20 && !ok; ++attempt) {
      callers[i]->Send("e");
      if (!callers[i]->WaitForText("Select Which Game To Play", 20000)) break;
      callers[i]->Send("\r");
      if (callers[i]->WaitForText("Welcome to Vantorum", 3000)) {
        ok = Steps(*callers[i], {{std::string(planet) + "\r", "Now you need to choose a name that"},
                                 {std::string(leader) + "\r", "A Aborts - Any Other Key Enters Game"},
                                 {"g", "Quick Game Background"}, {" ", "Each planet has a"},
                                 {" ", "Starting Statistics"}, {" ", "Main Menu"}});
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the game is in use: again
      }
    }
    founded += ok;
    // Sent after a failure too: x leaves the game and q the lobby, which frees the game for the
    // next founder.
    callers[i]->Send("xq");
    callers[i]->WaitClosed(10000);
  }
  const double foundedMs = NowMs() - t0 - lobbyMs;
  readers.join();
  nightly.join();
  // Counted from the end of the lobby phase, like foundedMs, and taken after both joins, so it
  // includes the founding and is never the shorter of the two.
  const double readMs = NowMs() - t0 - lobbyMs;
  // The readers leave all at once (from the standings: a key, then Quit).
  std::vector<std::thread> leaving;
  for (int i = kFounders; i < kCallers; ++i)
    if (callers[i])
      leaving.emplace_back([&, i] {
        // Readers may stand on different screens, so each key gets up to a second to close the
        // line before the next one goes out.
        for (const char* keys : {"q", " ", "q", "\r", "q"}) {
          callers[i]->Send(keys);
          if (callers[i]->WaitClosed(1000)) return;
        }
      });
  for (std::thread& t : leaving) t.join();
  const double leftMs = NowMs() - t0 - lobbyMs - readMs;
  const double cpuMs = CpuMs(server.pid()) - cpu0;
  const long peakKb = StatusKb(server.pid(), "VmHWM");

  // Nothing lost or torn.
  const std::string planets = game.Read("GAME1.DAT");
  std::set<std::string> names;
  // Records are 171 bytes, with a name's length at offset 21 and its text from 22: "[LD]Caller007"
  // has length 13. A partial record at the end is left out here and shows up in the % 171 test.
  for (size_t at = 0; at + 171 <= planets.size(); at += 171)
    names.insert(planets.substr(at + 22, static_cast<uint8_t>(planets[at + 21])));
  int missing = 0;
  for (int i = 0; i < kFounders; ++i) {
    char name[24];
    // The board's tag from vantod.json, then the name given at the rlogin, not the planet name
    // typed in the game.
    std::snprintf(name, sizeof name, "[LD]Caller%03d", i);
    missing += names.count(name) == 0;
  }
  const int check = Run(VANTOOL_BIN, {"check"}, game.path());
  const int turnAfter = GameTurn(game.Read("GAMES.DAT"));
  const std::string log = game.Read("VANTO.LOG");
  int started = 0;
  // Stepping one past each hit keeps find from returning the same entry again.
  for (size_t at = 0; (at = log.find("result=started", at)) != std::string::npos; ++at) ++started;

  std::printf("callers at once:          %d (%d reached the lobby in %.0f ms)\n", kCallers, inLobby, lobbyMs);
  std::printf("phases:                   founding %.0f ms, reading %.0f ms, leaving %.0f ms\n", foundedMs, readMs,
              leftMs);
  std::printf("planets founded:          %d of %d, %zu in GAME1.DAT (%s), %d missing\n", founded, kFounders,
              planets.size() / 171, planets.size() % 171 == 0 ? "whole records" : "a torn record", missing);
  std::printf("vantool check:            exit %d\n", check);
  std::printf("vanturn meanwhile:        exit %d after %.0f ms\n", nightlyExit, nightlyMs);
  std::printf("the game's turn:          %d before, %d after the run\n", turnBefore, turnAfter);
  std::printf("calls started (VANTO.LOG): %d\n", started);
  std::printf("vantod processor time:    %.1f ms for %d calls, %.2f ms per call\n", cpuMs, kCallers,
              cpuMs / kCallers);
  std::printf("vantod memory:            %ld kB idle, %ld kB with %d calls (%.1f kB per call), peak %ld kB\n",
              idleRssKb, busyRssKb, kCallers, static_cast<double>(busyRssKb - idleRssKb) / kCallers, peakKb);
  // Time and memory are reported but not judged. If GAMES.DAT is too short both times, the turns
  // are -1 and -1, and the last test fails as it must.
  const bool sound = inLobby == kCallers && founded == kFounders && missing == 0 && check == 0 &&
                     planets.size() % 171 == 0 && started == kCallers + 1 && nightlyExit == 0 &&
                     turnAfter == turnBefore + 1;
  std::printf("%s\n", sound ? "nothing lost or torn" : "FAILED");
  return sound ? 0 : 1;
}
