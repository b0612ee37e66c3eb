// A real telnet client: Debian's telnet under a pseudo-terminal connects over
// loopback to socat, which hands the connection to vanto through DOOR32.SYS
// (tests/e2e/line_telnet_door.sh plays the BBS).
#include <unistd.h>

#include <gtest/gtest.h>

#include "line_support.h"
#include "support/pty_process.h"

namespace {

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
  ASSERT_TRUE(WaitListening(port));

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
