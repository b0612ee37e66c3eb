// OpenComms choosing the driver, and the connection operations over it.
#include "door/serial.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "door/session.h"
#include "platform/line/lines.h"
#include "runtime/exit.h"

namespace {

bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

class OpenCommsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSessionState();
    ResetComms();
    ResetExitHandlers();
    for (int n = 1; n <= 8; ++n) unsetenv(("VANTO_COM" + std::to_string(n)).c_str());
    Display.localMode = false;
  }
  void TearDown() override {
    ResetComms();
    ResetExitHandlers();
    for (int n = 1; n <= 8; ++n) unsetenv(("VANTO_COM" + std::to_string(n)).c_str());
    for (int fd : close_) close(fd);
  }
  int Keep(int fd) {
    close_.push_back(fd);
    return fd;
  }
  // A pseudo-terminal whose slave end stands in for a serial device.
  std::string PtyDevice() {
    int m, s;
    char name[256];
    EXPECT_EQ(openpty(&m, &s, name, nullptr, nullptr), 0);
    Keep(m);
    Keep(s);
    return name;
  }
  std::vector<int> close_;
};

TEST_F(OpenCommsTest, LocalModeOpensNothing) {
  Display.localMode = true;
  EXPECT_EQ(OpenComms(), 0);
  EXPECT_EQ(CurrentRemoteLine(), nullptr);
  EXPECT_EQ(CommDescription(), " No Comm");
  EXPECT_EQ(DriverKind(), kDriverNone);
  EXPECT_TRUE(CarrierPresent());
}

TEST_F(OpenCommsTest, HandedOverSocketIsTheFossilDriver) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  Keep(fds[1]);
  SetHandOver(HandOverKind::kSocket, fds[0], "door32.sys");
  ASSERT_EQ(OpenComms(), 0);
  EXPECT_EQ(DriverKind(), kDriverFossil);
  EXPECT_EQ(CommDescription(), " Telnet socket " + std::to_string(fds[0]));
  SendText("hi");
  FlushRemote();
  char buf[64];
  usleep(20000);
  ssize_t n = read(fds[1], buf, sizeof buf);
  ASSERT_GT(n, 0);
  EXPECT_NE(std::string(buf, static_cast<size_t>(n)).find("hi"), std::string::npos);
  // Without F@ the descriptor stays the BBS's at the end.
  ResetComms();
  EXPECT_TRUE(IsOpen(fds[0]));
  close(fds[0]);
}

TEST_F(OpenCommsTest, DeinitOptionClosesTheHandedOverDescriptor) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  Keep(fds[1]);
  Session.fossilOptions = kDeinitFossil;
  SetHandOver(HandOverKind::kSocket, fds[0], "door32.sys");
  ASSERT_EQ(OpenComms(), 0);
  ResetComms();
  EXPECT_FALSE(IsOpen(fds[0]));
}

TEST_F(OpenCommsTest, HandleThatIsNotItsConnectionIsError5) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  Keep(p[0]);
  Keep(p[1]);
  struct {
    HandOverKind kind;
    int fd;
  } cases[] = {{HandOverKind::kSocket, -1}, {HandOverKind::kSocket, p[0]}, {HandOverKind::kSerialHandle, p[0]},
               {HandOverKind::kSerialHandle, 999}};
  for (const auto& c : cases) {
    ResetComms();
    SetHandOver(c.kind, c.fd, "/bbs/node1/door32.sys");
    EXPECT_EQ(OpenComms(), kCommsBadHandOver);
    EXPECT_EQ(CommsErrorText(), "/bbs/node1/door32.sys");
  }
}

TEST_F(OpenCommsTest, ForceFossilWithoutAConnectionIsError31) {
  Session.fossilOptions = kForceFossil;
  EXPECT_EQ(OpenComms(), kCommsNoFossil);
}

TEST_F(OpenCommsTest, InternalDriverOnTheNamedDevice) {
  setenv("VANTO_COM1", PtyDevice().c_str(), 1);
  ASSERT_EQ(OpenComms(), 0);
  EXPECT_EQ(DriverKind(), kDriverInternal);
  EXPECT_EQ(CommDescription(), " Internal Comm Active");
  EXPECT_TRUE(CarrierPresent());
}

TEST_F(OpenCommsTest, NoFossilIgnoresTheHandOver) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  Keep(fds[0]);
  Keep(fds[1]);
  SetHandOver(HandOverKind::kSocket, fds[0], "door32.sys");
  Session.fossilOptions = kNoFossil;
  setenv("VANTO_COM1", PtyDevice().c_str(), 1);
  ASSERT_EQ(OpenComms(), 0);
  EXPECT_EQ(CommDescription(), " Internal Comm Active");
}

TEST_F(OpenCommsTest, PortsBeyondTheTableNeedANamedDevice) {
  Session.portIndex = 4;  // COM5
  EXPECT_EQ(OpenComms(), kCommsBadPort);
  setenv("VANTO_COM5", PtyDevice().c_str(), 1);
  EXPECT_EQ(OpenComms(), 0);
  EXPECT_EQ(CommDescription(), " Internal Comm Active");
}

TEST_F(OpenCommsTest, DeviceThatCannotBeOpenedNamesIt) {
  setenv("VANTO_COM2", "/dev/no-such-serial", 1);
  Session.portIndex = 1;
  Session.portBase = 0x2F8;
  EXPECT_EQ(OpenComms(), kCommsDeviceError);
  EXPECT_EQ(CommsErrorText(), "/dev/no-such-serial");
}

TEST_F(OpenCommsTest, CarrierCheckOffIgnoresALostLine) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  SetHandOver(HandOverKind::kSocket, fds[0], "door32.sys");
  Session.fossilOptions = kDeinitFossil;
  ASSERT_EQ(OpenComms(), 0);
  EXPECT_TRUE(CarrierPresent());
  close(fds[1]);
  Session.carrierCheck = false;
  EXPECT_TRUE(CarrierPresent());
  Session.carrierCheck = true;
  EXPECT_FALSE(CarrierPresent());
  EXPECT_TRUE(Session.carrierLost);
}

TEST_F(OpenCommsTest, HangUpDropsTheLine) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  Keep(fds[1]);
  Session.fossilOptions = kDeinitFossil;
  SetHandOver(HandOverKind::kSocket, fds[0], "door32.sys");
  ASSERT_EQ(OpenComms(), 0);
  HangUp();
  EXPECT_TRUE(Session.carrierLost);
  EXPECT_FALSE(CarrierPresent());
  char buf[256];
  ssize_t n;
  while ((n = read(fds[1], buf, sizeof buf)) > 0) {
  }
  EXPECT_EQ(n, 0);  // the caller sees the end of the connection
}

}  // namespace
