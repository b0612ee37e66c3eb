// vantod, the door server, with two boards: calls over rlogin as a BBS makes
// them (RFC 1282, and Debian's rlogin client where installed), refusals, a
// telnet caller of the host, and the server killed while calls play.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "line_support.h"
#include "support/pty_process.h"

namespace {

// Reads the server's one NUL that acknowledges a login.
bool Acknowledged(int fd) {
  // The connection may be closed instead of answered: poll then still reports it readable, read
  // returns 0, and the result is false. So silence for 5 seconds, a closed call and a byte other
  // than NUL all count as no acknowledgement.
  pollfd p{fd, POLLIN, 0};
  char c = 1;
  return poll(&p, 1, 5000) == 1 && read(fd, &c, 1) == 1 && c == '\0';
}

bool NoTelnetCommand(const std::string& got) {
  // Telnet commands are the byte FFh followed by F0h to FFh. A lone FFh before a lower byte
  // passes, as code page 437 text may hold it. Writing i + 1 < size keeps an empty string from
  // underflowing.
  for (size_t i = 0; i + 1 < got.size(); ++i)
    if (got[i] == '\xFF' && static_cast<uint8_t>(got[i + 1]) >= 0xF0) return false;
  return true;
}

class DoorServerTest : public ::testing::Test {
 protected:
  // Declared before server, so destroyed after it: the directories outlast the process object that
  // uses them.
  TempDir game, state;
  int rloginPort = 0, telnetPort = 0;
  std::unique_ptr<PtyProcess> server;

  void SetUp() override {
    rloginPort = FreePort();
    telnetPort = FreePort();
    while (telnetPort == rloginPort) telnetPort = FreePort();
    // The tests lean on these numbers: XA's single place makes a second XA caller a refusal, and
    // loginSeconds bounds the wait in NoLoginInTimeEndsTheCall. The tag yb is in lower case on
    // purpose of coverage: names and log lines are expected with YB.
    game.Write("vantod.json", R"({"gameDirectory": ")" + game.path() + R"(", "stateDirectory": ")" + state.path() +
                                  R"(", "door": ")" VANTO_BIN R"(", "rloginPort": )" + std::to_string(rloginPort) +
                                  R"(, "telnetPort": )" + std::to_string(telnetPort) +
                                  R"(, "maxCallers": 10, "loginSeconds": 2, "boards": [
        {"tag": "XA", "secret": "xa-secret", "maxCallers": 1},
        {"tag": "yb", "secret": "yb-secret", "maxCallers": 3}]})");
    StartServer();
  }

  // Also called in the middle of a test to restart the server on the same configuration, hence the
  // same ports and state directory.
  void StartServer() {
    PtyProcess::Options options;
    options.directory = game.path();
    server = std::make_unique<PtyProcess>(VANTOD_BIN, std::vector<std::string>{game.File("vantod.json")}, options);
    // Without this wait a test could connect before the server listens and fail for no fault of
    // the server.
    ASSERT_TRUE(WaitListening(rloginPort));
    ASSERT_TRUE(WaitListening(telnetPort));
  }

  // An rlogin call as a BBS makes it: NUL, client user, NUL, server user,
  // NUL, terminal/speed, NUL; the server's NUL; then the caller's screen.
  std::unique_ptr<CallerEnd> Rlogin(const std::string& clientUser, const std::string& serverUser) {
    const int fd = ConnectLoopback(rloginPort);
    if (fd < 0) return nullptr;
    // The NULs are added as characters, since a string literal would end at them. With a client
    // user of nine characters and Rob the login is 1 + 9 + 1 + 3 + 1 + 15 + 1 = 31 bytes.
    const std::string login = std::string(1, '\0') + clientUser + '\0' + serverUser + '\0' + "ansi-bbs/115200" + '\0';
    if (write(fd, login.data(), login.size()) != static_cast<ssize_t>(login.size()) || !Acknowledged(fd)) {
      close(fd);
      return nullptr;
    }
    // Refused callers get this far too: the server acknowledges the login first and sends the
    // refusal as text, so a null result means a failed connection or login exchange, not a
    // refusal.
    return std::make_unique<CallerEnd>(fd, false);
  }

  std::string StoredUserNames() const {
    const std::string planets = game.Read("GAME1.DAT");
    std::string names;
    // A planet record is 171 bytes, with the user name's length in byte 21 and its text from byte
    // 22: for [XA]Rob the length is 7 and bytes 22 to 28 are taken. An incomplete record at the
    // end is left out.
    for (size_t at = 0; at + 171 <= planets.size(); at += 171)
      names += planets.substr(at + 22, static_cast<uint8_t>(planets[at + 21])) + " ";
    return names;
  }
};

TEST_F(DoorServerTest, CallersOfTwoBoardsFoundPlanetsUnderTheirTags) {
  auto rob = Rlogin("xa-secret", "Rob");  // the secret in the client user field
  ASSERT_TRUE(rob);
  ASSERT_EQ(CreateGameFromTheStart(*rob, "andromeda", "Andromeda"), "");
  ASSERT_EQ(FoundPlanetInFirstGame(*rob), "");
  // The board past its limit: XA allows one caller, and Rob plays.
  auto second = Rlogin("xa-secret", "Eve");
  ASSERT_TRUE(second);
  EXPECT_TRUE(Shows(*second, "Refused: the board's callers are all playing."));
  EXPECT_TRUE(second->WaitClosed());
  rob->Send("xq");
  // Ann is expected on node 1 below, so Rob's call must have ended before hers begins.
  EXPECT_TRUE(rob->WaitClosed(10000));
  auto ann = Rlogin("[YB]Ann", "yb-secret");  // the other way round, with the board's own tag
  ASSERT_TRUE(ann);
  ASSERT_TRUE(Shows(*ann, "Do you have ANSI? (Y/n)"));
  ann->Send("y");
  // Ann joins the game Rob created, so the helper that creates one does not fit. Each step waits
  // for its screen before the next keys go out.
  for (const auto& [keys, shown] : std::vector<std::pair<std::string, std::string>>{
           {"e", "Select Which Game To Play"}, {"\r", "Welcome to Vantorum"},
           {"vegas\r", "Now you need to choose a name that"}, {"Annie\r", "A Aborts - Any Other Key Enters Game"},
           {"g", "Quick Game Background"}, {" ", "Each planet has a"}, {" ", "Starting Statistics"},
           {" ", "Main Menu"}}) {
    ann->Send(keys);
    ASSERT_TRUE(Shows(*ann, shown));
  }
  ann->Send("xq");
  EXPECT_TRUE(ann->WaitClosed(10000));
  EXPECT_TRUE(NoTelnetCommand(rob->data()));
  EXPECT_TRUE(NoTelnetCommand(ann->data()));
  // Names stand in the order the planets were founded, each with the trailing space
  // StoredUserNames adds.
  EXPECT_EQ(StoredUserNames(), "[XA]Rob [YB]Ann ");
  const std::string log = game.Read("VANTO.LOG");
  EXPECT_NE(log.find("vantod board=XA address=127.0.0.1 node=1 caller=[XA]Rob result=started"), std::string::npos)
      << log;
  EXPECT_NE(log.find("vantod board=YB address=127.0.0.1 node=1 caller=[YB]Ann result=started"), std::string::npos);
  EXPECT_NE(log.find("vantod board=XA address=127.0.0.1 node=- result=\"refused: the board's callers are all playing\""),
            std::string::npos);
  // The standings name both boards.
  PtyProcess::Options options;
  options.directory = game.path();
  options.env = {"VANTURN_PAUSE_MS=0"};
  PtyProcess turn(VANTURN_BIN, {}, options);
  // The scores are read after the turn has finished, as it is the turn that brings the planets
  // into them.
  EXPECT_EQ(turn.WaitExit(30000), 0);
  const std::string scores = game.Read("SCORES.JSON");
  EXPECT_NE(scores.find("\"origin\": \"XA\""), std::string::npos) << scores;
  EXPECT_NE(scores.find("\"origin\": \"YB\""), std::string::npos);
}

// Debian's own rlogin client (rsh-redone-client's; bookworm packages no
// inetutils rlogin), where installed: it sends the local account as the
// client user and -l as the server user, the secret here.
TEST_F(DoorServerTest, DebiansRloginClientReachesTheLobby) {
  if (system("command -v rlogin >/dev/null 2>&1") != 0) GTEST_SKIP() << "no rlogin client installed";
  PtyProcess::Options options;
  options.directory = game.path();
  options.env = {"TERM=ansi"};
  // With exec the client takes the shell's place, so the process waited for is rlogin itself.
  PtyProcess client("/bin/sh", {"-c", "exec rlogin -l xa-secret -p " + std::to_string(rloginPort) + " 127.0.0.1"},
                    options);
  ASSERT_TRUE(client.WaitForText("Do you have ANSI? (Y/n)", 10000)) << client.output();
  client.Send("y");
  ASSERT_TRUE(client.WaitForText("Quit Vanto"));
  client.Send("q");
  client.WaitExit();
  EXPECT_TRUE(NoTelnetCommand(client.output()));
  const std::string log = game.Read("VANTO.LOG");
  // The name after the tag is left open, because it is the account that runs the test.
  EXPECT_NE(log.find("vantod board=XA address=127.0.0.1 node=1 caller=[XA]"), std::string::npos) << log;
}

TEST_F(DoorServerTest, WrongSecretUnknownTagAndAnotherBoardsTagAreRefusedAndLogged) {
  struct Case {
    const char* clientUser;
    const char* serverUser;
    const char* shown;
  } cases[] = {
      {"not-the-secret", "Rob", "Refused: wrong secret."},
      {"xa-secret", "[ZZ9]Rob", "Refused: unknown board tag."},
      {"xa-secret", "[YB]Ann", "Refused: another board's tag."},
      {"xa-secret", "[LOCAL]Sam", "Refused: another board's tag."},
  };
  for (const Case& c : cases) {
    auto caller = Rlogin(c.clientUser, c.serverUser);
    ASSERT_TRUE(caller) << c.shown;
    EXPECT_TRUE(Shows(*caller, c.shown, 15000));
    EXPECT_TRUE(caller->WaitClosed(15000));
    EXPECT_FALSE(caller->screen().Contains("Do you have ANSI?"));
  }
  const std::string log = game.Read("VANTO.LOG");
  // A wrong secret leaves the board unknown, hence board=-. The other cases give XA's secret, so
  // their lines name XA though the tag is refused.
  EXPECT_NE(log.find("vantod board=- address=127.0.0.1 node=- result=\"refused: wrong secret\""), std::string::npos)
      << log;
  EXPECT_NE(log.find("vantod board=XA address=127.0.0.1 node=- result=\"refused: unknown board tag\""), std::string::npos);
  EXPECT_NE(log.find("vantod board=XA address=127.0.0.1 node=- result=\"refused: another board's tag\""),
            std::string::npos);
  EXPECT_FALSE(game.Exists("GAME1.DAT"));
}

// A call whose login does not arrive (or not whole) is closed after
// loginSeconds and logged; the server goes on serving.
TEST_F(DoorServerTest, NoLoginInTimeEndsTheCall) {
  const int silent = ConnectLoopback(rloginPort);
  // Both calls are opened before either is read, so their time limits run side by side and fit in
  // the 5 seconds checked below.
  const int half = ConnectLoopback(rloginPort);
  ASSERT_GE(silent, 0);
  ASSERT_GE(half, 0);
  // The text has 14 bytes and the 15th is the literal's own closing NUL. Both user fields are thus
  // complete, and what is lacking is the terminal field with its NUL.
  ASSERT_EQ(write(half, "\0xa-secret\0Rob", 15), 15);
  const auto start = std::chrono::steady_clock::now();
  // Empty means that not even the acknowledging NUL was sent.
  EXPECT_EQ(ReadAll(silent, 6000), "");
  EXPECT_EQ(ReadAll(half, 6000), "");
  // Either read running to its own 6 second limit would break this, so it shows that the server
  // closed the calls.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  close(silent);
  close(half);
  const std::string log = game.Read("VANTO.LOG");
  size_t lines = 0;
  // Stepping at by one past each match lets the next find go on to a later line.
  for (size_t at = 0; (at = log.find("result=\"refused: no login in time\"", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 2u) << log;
  // The half login carried XA's secret; Rob getting in shows that it does not hold XA's one place.
  auto rob = Rlogin("xa-secret", "Rob");
  ASSERT_TRUE(rob);
  EXPECT_TRUE(Shows(*rob, "Do you have ANSI? (Y/n)"));
}

TEST_F(DoorServerTest, TelnetCallerOfTheHostPlaysAsLocal) {
  const int fd = ConnectLoopback(telnetPort);
  ASSERT_GE(fd, 0);
  CallerEnd sam(fd, true);
  ASSERT_TRUE(Shows(sam, "Your name:"));
  // CR LF ends the name here and a bare CR ends the one below, so both line ends are tried.
  sam.Send("Sam\r\n");
  ASSERT_EQ(CreateGameFromTheStart(sam, "andromeda", "Andromeda"), "");
  ASSERT_EQ(FoundPlanetInFirstGame(sam), "");
  sam.Send("xq");
  EXPECT_TRUE(sam.WaitClosed(10000));
  EXPECT_EQ(StoredUserNames(), "[LOCAL]Sam ");
  // A typed tag is no way into a board's planets.
  const int other = ConnectLoopback(telnetPort);
  ASSERT_GE(other, 0);
  CallerEnd tagged(other, true);
  ASSERT_TRUE(Shows(tagged, "Your name:"));
  tagged.Send("[XA]Rob\r");
  EXPECT_TRUE(Shows(tagged, "Refused: no usable name."));
}

TEST_F(DoorServerTest, CallsGoOnAfterAKillAndARestartedServerSkipsTheirNodes) {
  auto rob = Rlogin("xa-secret", "Rob");
  ASSERT_TRUE(rob);
  ASSERT_TRUE(Shows(*rob, "Do you have ANSI? (Y/n)"));
  // SIGKILL cannot be caught, so the server gets no chance to hand over or tidy up.
  server->Signal(SIGKILL);
  // The old server must be gone before StartServer binds the same ports again.
  server->WaitExit();
  rob->Send("y");
  ASSERT_TRUE(Shows(*rob, "Quit Vanto")) << "the call ended with its server";
  StartServer();
  // XA's one caller still plays: the new server counts him.
  auto eve = Rlogin("xa-secret", "Eve");
  ASSERT_TRUE(eve);
  EXPECT_TRUE(Shows(*eve, "Refused: the board's callers are all playing."));
  auto ann = Rlogin("yb-secret", "Ann");
  ASSERT_TRUE(ann);
  ASSERT_TRUE(Shows(*ann, "Do you have ANSI? (Y/n)"));
  const std::string log = game.Read("VANTO.LOG");
  EXPECT_NE(log.find("caller=[YB]Ann result=started"), std::string::npos);
  EXPECT_NE(log.find("node=2 caller=[YB]Ann"), std::string::npos) << "node 1 is Rob's: " << log;
  rob->Send("q");
  EXPECT_TRUE(rob->WaitClosed(10000));
  // SIGTERM: the listener closes at once, the call plays on.
  server->Signal(SIGTERM);
  // The server exits while Ann is still connected, so it does not wait for running calls.
  EXPECT_EQ(server->WaitExit(), 0);
  EXPECT_LT(ConnectLoopback(rloginPort), 0);
  ann->Send("y");
  EXPECT_TRUE(Shows(*ann, "Quit Vanto"));
  ann->Send("q");
  EXPECT_TRUE(ann->WaitClosed(10000));
}

}  // namespace
