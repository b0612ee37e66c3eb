// OpenComms choosing the driver, and the connection operations over it.
#include "door/serial.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "door/door_session.h"
#include "platform/line/lines.h"
#include "runtime/exit.h"

namespace {

// F_GETFD changes nothing and fails for a closed descriptor. Numbers are reused, so the answer
// only counts if nothing was opened since the descriptor was closed.
bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

class OpenCommsTest : public ::testing::Test {
 protected:
  std::optional<DoorSession> session{std::in_place};  // reset: the session ends

  void SetUp() override {
    Display = DisplayState{};
    ResetExitHandlers();
    for (int n = 1; n <= 8; ++n) unsetenv(("VANTO_COM" + std::to_string(n)).c_str());
    // Must follow the reset of Display above, which would otherwise undo it; in local mode
    // OpenComms opens no line.
    Display.localMode = false;
  }
  void TearDown() override {
    // The session goes first, while the descriptors it may still be using are open.
    session.reset();
    ResetExitHandlers();
    platform::ResetHangupSignal();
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
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
    // Both ends are kept open so that the path remains usable until TearDown.
    EXPECT_EQ(openpty(&m, &s, name, nullptr, nullptr), 0);
    Keep(m);
    Keep(s);
    return name;
  }
  std::vector<int> close_;
};

TEST_F(OpenCommsTest, LocalModeOpensNothing) {
  Display.localMode = true;
  EXPECT_EQ(OpenComms(*session), 0);
  EXPECT_EQ(CurrentRemoteLine(*session), nullptr);
  EXPECT_EQ(CommDescription(*session), " No Comm");
  EXPECT_EQ(DriverKind(*session), kDriverNone);
  // With no line there is no carrier to lose, so a local session counts as connected.
  EXPECT_TRUE(CarrierPresent(*session));
}

TEST_F(OpenCommsTest, HandedOverSocketIsTheFossilDriver) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  // Only the far end is registered. The test closes fds[0] itself, after checking that the session
  // left it open.
  Keep(fds[1]);
  SetHandOver(*session, HandOverKind::kSocket, fds[0], "door32.sys");
  ASSERT_EQ(OpenComms(*session), 0);
  EXPECT_EQ(DriverKind(*session), kDriverFossil);
  EXPECT_EQ(CommDescription(*session), " Telnet socket " + std::to_string(fds[0]));
  SendText(*session, "hi");
  FlushRemote(*session);
  char buf[64];
  usleep(20000);
  ssize_t n = read(fds[1], buf, sizeof buf);
  ASSERT_GT(n, 0);
  // Searches instead of comparing, so that other bytes sent on the connection do not matter.
  EXPECT_NE(std::string(buf, static_cast<size_t>(n)).find("hi"), std::string::npos);
  // Without F@ the descriptor stays the BBS's at the end.
  session.reset();
  EXPECT_TRUE(IsOpen(fds[0]));
  close(fds[0]);
}

TEST_F(OpenCommsTest, DeinitOptionClosesTheHandedOverDescriptor) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  Keep(fds[1]);
  // This option hands the descriptor over for good: the session closes it when it ends. That is
  // why fds[0] is not passed to Keep, which would close the same number a second time.
  session->caller.fossilOptions = kDeinitFossil;
  SetHandOver(*session, HandOverKind::kSocket, fds[0], "door32.sys");
  ASSERT_EQ(OpenComms(*session), 0);
  session.reset();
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
    // Ends the previous session and starts a fresh one, so no case sees the hand-over or error of
    // the one before.
    session.emplace();
    SetHandOver(*session, c.kind, c.fd, "/bbs/node1/door32.sys");
    EXPECT_EQ(OpenComms(*session), kCommsBadHandOver);
    // The error text is the drop file's path, not the handle, so the message can point the sysop
    // to the file.
    EXPECT_EQ(CommsErrorText(*session), "/bbs/node1/door32.sys");
  }
}

TEST_F(OpenCommsTest, ForceFossilWithoutAConnectionIsError31) {
  session->caller.fossilOptions = kForceFossil;
  EXPECT_EQ(OpenComms(*session), kCommsNoFossil);
}

TEST_F(OpenCommsTest, InternalDriverOnTheNamedDevice) {
  // portIndex is left at its default, which selects COM1.
  setenv("VANTO_COM1", PtyDevice().c_str(), 1);
  ASSERT_EQ(OpenComms(*session), 0);
  EXPECT_EQ(DriverKind(*session), kDriverInternal);
  EXPECT_EQ(CommDescription(*session), " Internal Comm Active");
  EXPECT_TRUE(CarrierPresent(*session));
}

// A valid socket is on offer, so the "Internal Comm Active" description proves that the option,
// not a failed hand-over, led to the serial device.
TEST_F(OpenCommsTest, NoFossilIgnoresTheHandOver) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  Keep(fds[0]);
  Keep(fds[1]);
  SetHandOver(*session, HandOverKind::kSocket, fds[0], "door32.sys");
  session->caller.fossilOptions = kNoFossil;
  setenv("VANTO_COM1", PtyDevice().c_str(), 1);
  ASSERT_EQ(OpenComms(*session), 0);
  EXPECT_EQ(CommDescription(*session), " Internal Comm Active");
}

TEST_F(OpenCommsTest, PortsBeyondTheTableNeedANamedDevice) {
  // The index counts from 0, so 4 looks up VANTO_COM5. A failed OpenComms leaves the session
  // usable: the second call succeeds once the variable is set.
  session->caller.portIndex = 4;  // COM5
  EXPECT_EQ(OpenComms(*session), kCommsBadPort);
  setenv("VANTO_COM5", PtyDevice().c_str(), 1);
  EXPECT_EQ(OpenComms(*session), 0);
  EXPECT_EQ(CommDescription(*session), " Internal Comm Active");
}

TEST_F(OpenCommsTest, DeviceThatCannotBeOpenedNamesIt) {
  setenv("VANTO_COM2", "/dev/no-such-serial", 1);
  session->caller.portIndex = 1;
  session->caller.portBase = 0x2F8;
  EXPECT_EQ(OpenComms(*session), kCommsDeviceError);
  EXPECT_EQ(CommsErrorText(*session), "/dev/no-such-serial");
}

TEST_F(OpenCommsTest, CarrierCheckOffIgnoresALostLine) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  SetHandOver(*session, HandOverKind::kSocket, fds[0], "door32.sys");
  session->caller.fossilOptions = kDeinitFossil;
  ASSERT_EQ(OpenComms(*session), 0);
  EXPECT_TRUE(CarrierPresent(*session));
  close(fds[1]);
  // The far end is already closed here. With the check off the loss goes unreported; switching it
  // on again makes the same call return false and leaves carrierLost set.
  session->caller.carrierCheck = false;
  EXPECT_TRUE(CarrierPresent(*session));
  session->caller.carrierCheck = true;
  EXPECT_FALSE(CarrierPresent(*session));
  EXPECT_TRUE(session->caller.carrierLost);
}

TEST_F(OpenCommsTest, HangUpDropsTheLine) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  Keep(fds[1]);
  session->caller.fossilOptions = kDeinitFossil;
  SetHandOver(*session, HandOverKind::kSocket, fds[0], "door32.sys");
  ASSERT_EQ(OpenComms(*session), 0);
  HangUp(*session);
  // Read before CarrierPresent is called, so it shows that HangUp itself records the loss.
  EXPECT_TRUE(session->caller.carrierLost);
  EXPECT_FALSE(CarrierPresent(*session));
  char buf[256];
  ssize_t n;
  // Bytes sent before the hang-up are read first. The loop ends on 0, the end of the connection,
  // or on -1, an error, which the check below rejects. The session still exists here, so the end
  // comes from HangUp and not from its destruction.
  while ((n = read(fds[1], buf, sizeof buf)) > 0) {
  }
  EXPECT_EQ(n, 0);  // the caller sees the end of the connection
}

}  // namespace
