// The door server's configuration and its decisions on who may play.
#include <gtest/gtest.h>

#include <string>

#include "server/login.h"
#include "server/server_config.h"

namespace {

// Both directories are sound here, so a refusal comes from boards or more alone. boards must be a
// complete JSON value, while more lands right after a value and so starts with its own comma, as
// in , "rloginPort": 70000.
std::string Config(const std::string& boards, const std::string& more = "") {
  return R"({"gameDirectory": "/srv/vanto", "stateDirectory": "/var/lib/vantod")" + more + R"(, "boards": )" + boards +
         "}";
}

// The second tag is in lower case, so reading it back as YB9 shows that the parser changes case.
// Only the second board lists sources; the login cases below depend on that and on both secrets.
const std::string kTwoBoards =
    R"([{"tag": "XA", "secret": "s1", "maxCallers": 2}, {"tag": "yb9", "secret": "s2", "maxCallers": 1,
        "sources": ["10.0.0.7"]}])";

TEST(ServerConfig, ReadsTheBoardsWithTheDefaults) {
  ServerConfig c;
  std::string error;
  ASSERT_TRUE(ParseServerConfig(Config(kTwoBoards), c, error)) << error;
  ASSERT_EQ(c.boards.size(), 2u);
  EXPECT_EQ(c.boards[1].tag, "YB9");
  EXPECT_EQ(c.boards[1].sources, std::vector<std::string>{"10.0.0.7"});
  EXPECT_EQ(c.rloginAddress, "127.0.0.1");
  EXPECT_EQ(c.rloginPort, 5513);
  EXPECT_EQ(c.telnetPort, 5523);
  // No door named: the vanto installed beside the server.
  EXPECT_EQ(DoorProgram(c, "/usr/bin"), "/usr/bin/vanto");
  EXPECT_EQ(DoorProgram(c, "/opt/vantorum/bin"), "/opt/vantorum/bin/vanto");
  ServerConfig named;
  ASSERT_TRUE(ParseServerConfig(Config(kTwoBoards, R"(, "door": "/srv/bin/vanto")"), named, error)) << error;
  EXPECT_EQ(DoorProgram(named, "/usr/bin"), "/srv/bin/vanto");
}

// Each text has one fault and the message is compared whole, so rewording one in the parser means
// changing it here too. Boards count from 0, and TOOLONG, with 7 letters, is one over the limit.
TEST(ServerConfig, EveryBadValueIsNamedByItsKey) {
  const std::string board = R"({"tag": "XA", "secret": "s1", "maxCallers": 2})";
  struct Case {
    std::string text, error;
  } cases[] = {
      {"[1]", "the file is not a JSON object"},
      {R"({"stateDirectory": "/x", "boards": [)" + board + "]}", "gameDirectory is missing"},
      {Config("[]"), "boards must be a list of at least one board"},
      {Config(R"([{"tag": "TOOLONG", "secret": "s", "maxCallers": 1}])"), "boards[0].tag must be 1 to 6 letters or digits"},
      {Config(R"([{"tag": "X-A", "secret": "s", "maxCallers": 1}])"), "boards[0].tag must be 1 to 6 letters or digits"},
      {Config(R"([{"tag": "local", "secret": "s", "maxCallers": 1}])"),
       "boards[0].tag LOCAL is the tag of the host's own telnet callers"},
      {Config("[" + board + R"(, {"tag": "xa", "secret": "s9", "maxCallers": 1}])"),
       "boards[1].tag XA is another board's tag too"},
      {Config("[" + board + R"(, {"tag": "QB", "secret": "s1", "maxCallers": 1}])"),
       "boards[1].secret is board XA's secret too"},
      {Config(R"([{"tag": "XA", "secret": "", "maxCallers": 1}])"), "boards[0].secret must be a text that is not empty"},
      {Config(R"([{"tag": "XA", "secret": "s", "maxCallers": 0}])"),
       "boards[0].maxCallers must be a whole number from 1 to 999"},
      {Config(R"([{"tag": "XA", "secret": "s"}])"), "boards[0].maxCallers is missing"},
      {Config(R"([{"tag": "XA", "secret": "s", "maxCallers": 1, "sources": ["example.org"]}])"),
       "boards[0].sources must be a list of IPv4 addresses"},
      {Config("[" + board + "]", R"(, "rloginPort": 70000)"), "rloginPort must be a whole number from 1 to 65535"},
      {Config("[" + board + "]", R"(, "rloginAddress": "::1")"), "rloginAddress must be an IPv4 address"},
      {R"({"gameDirectory": "/x", "stateDirectory": "/x", "boards": [)" + board + "]}",
       "stateDirectory must not be the game directory"},
  };
  for (const Case& c : cases) {
    ServerConfig config;
    std::string error;
    EXPECT_FALSE(ParseServerConfig(c.text, config, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(RloginLogin, FourFieldsAfterANul) {
  RloginFields f;
  size_t used = 0;
  // The length is given because the text holds NULs, where a plain C string would end: 1 for the
  // first NUL, then 3 for s1, 4 for Rob and 10 for ansi/9600, each with its closing NUL, make 18.
  const std::string login = std::string("\0s1\0Rob\0ansi/9600\0", 18);
  // A TCP stream can break off anywhere, so each shorter piece, from 0 to 17 bytes, must give 0
  // for not yet complete rather than a refusal.
  for (size_t n = 0; n < login.size(); ++n) EXPECT_EQ(ParseRloginLogin(login.substr(0, n), f, used), 0) << n;
  // What follows the last NUL is the caller's typing; used stops at 18, so the 4 bytes of keys can
  // still be passed on.
  ASSERT_EQ(ParseRloginLogin(login + "keys", f, used), 1);
  EXPECT_EQ(used, login.size());
  EXPECT_EQ(f.clientUser, "s1");
  EXPECT_EQ(f.serverUser, "Rob");
  EXPECT_EQ(f.terminal, "ansi/9600");
  EXPECT_EQ(ParseRloginLogin("GET / HTTP/1.0\r\n", f, used), -1);
  // 2001 bytes without a closing NUL are refused instead of waited on, so a field that never ends
  // cannot hold the login open.
  EXPECT_EQ(ParseRloginLogin(std::string(1, '\0') + std::string(2000, 'x'), f, used), -1);
}

TEST(RloginLogin, TheBoardAndTheTaggedName) {
  ServerConfig c;
  std::string error;
  ASSERT_TRUE(ParseServerConfig(Config(kTwoBoards), c, error));
  // The secret may come in either name field, and the other is then the player's name. For s1 with
  // "[xa] Rob " the tag matches board XA in any case, the blanks go, and the name becomes [XA]Rob.
  // A refusal carries an empty name.
  struct Case {
    const char* client;
    const char* server;
    const char* peer;
    LoginResult result;
    const char* name;
  } cases[] = {
      {"s1", "Rob", "127.0.0.1", LoginResult::kAccepted, "[XA]Rob"},
      {"Rob", "s1", "127.0.0.1", LoginResult::kAccepted, "[XA]Rob"},
      {"s1", "[xa] Rob ", "127.0.0.1", LoginResult::kAccepted, "[XA]Rob"},
      {"s1", "[YB9]Rob", "127.0.0.1", LoginResult::kOtherBoardsTag, ""},
      {"s1", "[LOCAL]Rob", "127.0.0.1", LoginResult::kOtherBoardsTag, ""},
      {"s1", "[QQ]Rob", "127.0.0.1", LoginResult::kUnknownTag, ""},
      {"s1", "[XA]", "127.0.0.1", LoginResult::kBadName, ""},
      {"s1", "[XA][YB9]Rob", "127.0.0.1", LoginResult::kBadName, ""},
      {"s1", "Rob\x1b[2J", "127.0.0.1", LoginResult::kBadName, ""},
      {"s1", "", "127.0.0.1", LoginResult::kBadName, ""},
      {"nope", "Rob", "127.0.0.1", LoginResult::kWrongSecret, ""},
      {"s2", "Ann", "10.0.0.7", LoginResult::kAccepted, "[YB9]Ann"},
      {"s2", "Ann", "127.0.0.1", LoginResult::kNotFromThere, ""},
  };
  for (const Case& k : cases) {
    const LoginDecision d = DecideLogin(c, {k.client, k.server, "ansi"}, k.peer);
    EXPECT_EQ(d.result, k.result) << k.client << " " << k.server;
    EXPECT_EQ(d.taggedName, k.name) << k.client << " " << k.server;
  }
  EXPECT_EQ(LocalName(" Sam "), "[LOCAL]Sam");
  // A local caller cannot take on a board's tag by typing it; the empty result is the refusal.
  EXPECT_EQ(LocalName("[XA]Rob"), "");
  EXPECT_EQ(LocalName(""), "");
}

}  // namespace
