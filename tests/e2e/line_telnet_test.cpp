// A real telnet client: Debian's telnet under a pseudo-terminal connects over
// loopback to socat, which hands the connection to vanto through DOOR32.SYS
// (tests/e2e/line_telnet_door.sh plays the BBS).
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "line_support.h"
#include "support/pty_process.h"

namespace {

// A loopback port nobody listens on at the moment.
int FreePort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

// True once something listens on the loopback port (read from /proc, so that
// looking does not take the one connection socat accepts).
bool Listening(int port) {
  std::ifstream tcp("/proc/net/tcp");
  std::string line;
  char want[32];
  std::snprintf(want, sizeof want, "0100007F:%04X", port);
  while (std::getline(tcp, line)) {
    std::istringstream in(line);
    std::string slot, local, remote, state;
    in >> slot >> local >> remote >> state;
    if (local == want && state == "0A") return true;
  }
  return false;
}

bool Have(const char* program) { return access(program, X_OK) == 0; }

TEST(LineTelnet, DebianTelnetClientReachesTheLobby) {
  if (!Have("/usr/bin/socat") || !Have("/usr/bin/telnet")) GTEST_SKIP() << "socat and telnet are needed";
  TempDir dir;
  const int port = FreePort();
  DoorProcess::Options options;
  options.program = "/usr/bin/socat";
  options.directory = dir.path();
  const std::string script = std::string(VANTO_SOURCE_DIR) + "/tests/e2e/line_telnet_door.sh";
  DoorProcess socat({"TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr",
                     "EXEC:sh " + script + " " + VANTO_BIN + " " + dir.path() + ",nofork"},
                    options);
  for (int i = 0; i < 200 && !Listening(port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(Listening(port));

  PtyProcess::Options client;
  client.utf8 = false;  // the door sends code page 437
  PtyProcess telnet("/usr/bin/telnet", {"127.0.0.1", std::to_string(port)}, client);
  ASSERT_TRUE(telnet.WaitForText("Do you have ANSI? (Y/n)")) << telnet.screen().Dump();
  // The door asked for character mode: one key goes out without a line end.
  telnet.Send("y");
  ASSERT_TRUE(telnet.WaitForText("Quit Vanto")) << telnet.screen().Dump();
  EXPECT_TRUE(telnet.screen().Contains("Available Games"));
  EXPECT_FALSE(telnet.screen().Contains("[F2]"));
  telnet.Send("q");
  EXPECT_TRUE(telnet.WaitForText("Vantorum 0.92")) << telnet.screen().Dump();
  EXPECT_TRUE(telnet.WaitForText("Connection closed by foreign host.")) << telnet.screen().Dump();
  EXPECT_EQ(socat.WaitExit(5000), 0);
}

}  // namespace
