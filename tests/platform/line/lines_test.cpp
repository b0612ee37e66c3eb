// The drivers of the caller's line against a real other end: a socket pair
// for telnet, a pseudo-terminal for the serial device.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/line/lines.h"
#include "support/pty_process.h"

namespace {

using platform::LineOptions;
using platform::RemoteLine;

constexpr char IAC = '\xFF', DO = '\xFD', DONT = '\xFE', WILL = '\xFB', WONT = '\xFC', SB = '\xFA',
               SE = '\xF0';
// The underscore keeps ECHO_ apart from the ECHO macro of termios.h.
constexpr char ECHO_ = 1, SGA = 3, BINARY = 0, TTYPE = 24, NAWS = 31;

// The braces build the string from three single characters, so an option of value 0 (BINARY) stays
// in it as a byte and does not end it.
std::string Opt(char cmd, char opt) { return std::string{IAC, cmd, opt}; }

// Reads what has arrived at fd within the time.
std::string ReadFor(int fd, int ms) {
  std::string got;
  // The end is fixed once and the time left is worked out again for each poll, so bytes that
  // trickle in cannot stretch the wait. If the other end closes, the read returns at once with
  // what came before.
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, left) <= 0) break;
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  return got;
}

// Returns void because ASSERT_EQ needs that. A failed or short write leaves only this helper; the
// calling test is marked as failed but runs on.
void WriteAllTo(int fd, std::string_view bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Writes the pieces to the far end of the line, each reaching it as a read
// of its own (the line looks between them).
void FeedInPieces(int fd, RemoteLine& line, const std::vector<std::string>& pieces) {
  for (const std::string& piece : pieces) {
    WriteAllTo(fd, piece);
    // Without the pause and the look at the line, two pieces such as "a\r" and "\nb" could be
    // joined in the socket and arrive in one read, and the split would go untested.
    usleep(20000);
    line.CharAvailable();
  }
}

// Every key the line has, waiting briefly for what is still on its way.
std::string Keys(RemoteLine& line, int ms = 100) {
  // Goes on for the whole time even when keys have come, since more may follow. It stops early
  // only when the line has no descriptor to wait on, as after a carrier loss, and then takes what
  // is still buffered.
  std::string got;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    while (line.CharAvailable()) got += static_cast<char>(line.ReadChar());
    int fd = line.WaitDescriptor();
    if (fd < 0) break;
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, 10);
  }
  while (line.CharAvailable()) got += static_cast<char>(line.ReadChar());
  return got;
}

// The line under test has fds[0]; the test plays the caller on fds[1].
class TelnetLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    line = platform::OpenTelnetSocket(fds[0], true, options);
    // Reading the greeting here also takes it out of the socket, so later reads in a test see only
    // what that test caused.
    greeting = ReadFor(fds[1], 100);
  }
  void TearDown() override {
    line.reset();
    if (fds[1] >= 0) close(fds[1]);
  }
  // A test that closes an end itself sets it back to -1, so that TearDown() does not close a
  // number that may belong to another file by then.
  int fds[2] = {-1, -1};
  LineOptions options;
  std::unique_ptr<RemoteLine> line;
  std::string greeting;
};

TEST_F(TelnetLineTest, AnnouncesEchoAndSuppressGoAhead) {
  EXPECT_EQ(greeting, Opt(WILL, ECHO_) + Opt(WILL, SGA) + Opt(DO, SGA));
  EXPECT_EQ(line->Description(), " Telnet socket " + std::to_string(fds[0]));
}

TEST_F(TelnetLineTest, ProtocolBytesAreConsumedAndLineEndsBecomeOneCr) {
  struct Case {
    const char* what;
    std::vector<std::string> pieces;  // written one after the other
    std::string keys;
  } cases[] = {
      {"plain keys", {"abc"}, "abc"},
      {"IAC IAC is one FFh", {std::string("a") + IAC + IAC + "b"}, "a\xFF" "b"},
      {"negotiation is not a key", {"x" + Opt(DO, TTYPE) + Opt(WILL, NAWS) + "y"}, "xy"},
      {"subnegotiation is not a key",
       {std::string("1") + IAC + SB + NAWS + '\0' + 'P' + '\0' + '\x18' + IAC + SE + "2"}, "12"},
      {"CR LF", {"a\r\nb"}, "a\rb"},
      {"CR NUL", {std::string("a\r\0b", 4)}, "a\rb"},
      {"CR then LF in the next read", {"a\r", "\nb"}, "a\rb"},
      {"IAC split across reads", {std::string("a") + IAC, std::string{DO, TTYPE} + "b"}, "ab"},
      {"a lone LF stays", {"a\nb"}, "a\nb"},
      {"CR CR", {"\r\r\n"}, "\r\r"},
  };
  // The cases share one line, so each also starts from the state the one before it left: input
  // that ended inside a command would spoil the next case.
  for (const auto& c : cases) {
    FeedInPieces(fds[1], *line, c.pieces);
    EXPECT_EQ(Keys(*line), c.keys) << c.what;
    // Takes the answers out so they do not pile up in the socket from case to case.
    ReadFor(fds[1], 20);  // answers to the options
  }
}

TEST_F(TelnetLineTest, AnswersOptionRequests) {
  WriteAllTo(fds[1], Opt(DO, TTYPE) + Opt(WILL, NAWS) + Opt(DO, BINARY) + Opt(WILL, BINARY) +
                         Opt(DO, ECHO_) + Opt(DO, SGA));
  // Besides showing that negotiation yields no keys, this makes the line read the requests; it
  // must come before the answers are looked for.
  EXPECT_EQ(Keys(*line), "");
  std::string answers = ReadFor(fds[1], 100);
  EXPECT_NE(answers.find(Opt(WONT, TTYPE)), std::string::npos);
  EXPECT_NE(answers.find(Opt(DONT, NAWS)), std::string::npos);
  EXPECT_NE(answers.find(Opt(WILL, BINARY)), std::string::npos);
  EXPECT_NE(answers.find(Opt(DO, BINARY)), std::string::npos);
  // Echo and go-ahead were offered already: agreeing to them needs no answer.
  EXPECT_EQ(answers.find(Opt(WONT, ECHO_)), std::string::npos);
  // WILL SGA was in the greeting, so a refusal now would take back the line's own offer.
  EXPECT_EQ(answers.find(Opt(WONT, SGA)), std::string::npos);
}

TEST_F(TelnetLineTest, SendDoublesFfAndLeavesOnFlush) {
  line->Send("x\xFFy");
  // Send() only collects: nothing may reach the other end before Flush(). There the FFh arrives
  // twice, since a single one would start a telnet command.
  EXPECT_EQ(ReadFor(fds[1], 30), "");
  line->Flush();
  EXPECT_EQ(ReadFor(fds[1], 100), "x\xFF\xFFy");
}

TEST_F(TelnetLineTest, PeerClosingIsCarrierLoss) {
  EXPECT_TRUE(line->Carrier());
  close(fds[1]);
  fds[1] = -1;
  EXPECT_FALSE(line->Carrier());
  EXPECT_EQ(line->WaitDescriptor(), -1);  // a dead line never wakes a wait at once
  line->Send("after");
  line->Flush();  // no SIGPIPE, nothing to send to
  // Lost and stalled are separate states: output that has nowhere to go on a dead line must not
  // count as a caller who stopped reading.
  EXPECT_FALSE(line->Stalled());
}

TEST_F(TelnetLineTest, BrokenPipeOnSendIsCarrierLoss) {
  // With only the reading side shut, the line sees no end of file, but its write fails with EPIPE.
  // The loss must therefore be noticed while sending, and without SIGPIPE ending the program.
  shutdown(fds[1], SHUT_RD);
  line->Send("hello");
  line->Flush();
  EXPECT_FALSE(line->Carrier());
}

TEST_F(TelnetLineTest, HangUpShutsTheSocket) {
  line->Send("bye");
  // No Flush() comes before this: HangUp() itself has to send what is waiting before it shuts the
  // socket.
  line->HangUp();
  EXPECT_EQ(ReadFor(fds[1], 200), "bye");  // sent before the line went down; then end of file
  EXPECT_FALSE(line->Carrier());
}

// The raw socket of a door server's rlogin call: nothing announced, nothing
// doubled, keys as they are but for the client's window-size messages.
TEST(RawSocketLine, BytesAsTheyAreButTheWindowSizeMessage) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  auto line = platform::OpenRawSocket(fds[0], true);
  EXPECT_EQ(ReadFor(fds[1], 50), "") << "no telnet greeting";
  // Twelve bytes: FFh FFh, "ss", then four 16-bit numbers with the high byte first, here 24 rows,
  // 80 columns and two zeros. The explicit length 8 keeps the NULs, which would otherwise end the
  // literal at its first byte.
  const std::string size = std::string("\xFF\xFFss") + std::string("\0\x18\0\x50\0\0\0\0", 8);
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::string keys;
  } cases[] = {
      {"plain keys, CR LF kept", {"ab\r\n"}, "ab\r\n"},
      {"telnet commands are keys", {Opt(DO, TTYPE) + "x"}, Opt(DO, TTYPE) + "x"},
      {"a window-size message is dropped", {"a" + size + "b"}, "ab"},
      {"split over reads", {"a\xFF", "\xFFs", std::string("s\0\x18\0", 4), std::string("\x50\0\0\0\0b", 6)}, "ab"},
      {"a start of one, then keys", {"\xFF\xFFsx"}, "\xFF\xFFsx"},
      {"three FFh before the mark", {"\xFF" + size + "c"}, "\xFF" "c"},
      {"two messages", {size + size + "d"}, "d"},
  };
  // Bytes that may start a message are held back until it is clear what they are. In "\xFF\xFFsx"
  // the x breaks the match and all four become keys; of three FFh the first is a key and the other
  // two start the message.
  for (const auto& c : cases) {
    FeedInPieces(fds[1], *line, c.pieces);
    EXPECT_EQ(Keys(*line), c.keys) << c.what;
  }
  line->Send("x\xFFy");
  line->Flush();
  EXPECT_EQ(ReadFor(fds[1], 100), "x\xFFy") << "an FFh leaves alone";
  EXPECT_EQ(line->Description(), " Raw socket " + std::to_string(fds[0]));
  line->HangUp();
  EXPECT_FALSE(line->Carrier());
  close(fds[1]);
}

TEST(TelnetLine, SendThatMakesNoProgressStalls) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  int small = 4096;
  // A small send buffer and a far end that never reads: 1 MiB cannot fit, so the flush has to get
  // stuck.
  setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  LineOptions options;
  options.stallMs = 200;
  auto line = platform::OpenTelnetSocket(fds[0], true, options);
  auto start = std::chrono::steady_clock::now();
  line->Send(std::string(1 << 20, 'z'));
  line->Flush();
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(line->Stalled());
  EXPECT_TRUE(line->Carrier());  // the caller is still there, only silent
  // The lower bound shows that the line waited the full stallMs of 200, the upper one that it gave
  // up and did not hang.
  EXPECT_GE(took, std::chrono::milliseconds(200));
  EXPECT_LT(took, std::chrono::milliseconds(2000));
  close(fds[1]);
}

TEST(HangupSignal, WakesTheWaitAndDropsTheCarrier) {
  // Has to come before the raise() below, as the default action of SIGHUP would end the test
  // program.
  platform::WatchHangupSignal();
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  auto line = platform::OpenTelnetSocket(fds[0], true, {});
  ReadFor(fds[1], 50);
  int wake = platform::HangupWakeDescriptor();
  ASSERT_GE(wake, 0);
  pollfd p{wake, POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 0), 0);  // nothing to wake for yet
  EXPECT_TRUE(line->Carrier());
  raise(SIGHUP);
  EXPECT_EQ(poll(&p, 1, 100), 1);
  EXPECT_FALSE(line->Carrier());
  EXPECT_EQ(line->WaitDescriptor(), -1);
  // The signal state belongs to the whole process. Left set, it would make lines opened by later
  // tests look as if their carrier was gone.
  platform::ResetHangupSignal();
  signal(SIGHUP, SIG_DFL);
  close(fds[1]);
}

// A pseudo-terminal stands in for the serial device: the master end is the
// caller's modem.
class SerialDeviceTest : public ::testing::Test {
 protected:
  // The speed and HUPCL are set on the slave before the line opens it, so the tests can tell what
  // the line keeps from what it changes.
  void SetUp() override {
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    termios t{};
    tcgetattr(slave, &t);
    cfsetispeed(&t, B2400);
    cfsetospeed(&t, B2400);
    t.c_cflag |= HUPCL;
    tcsetattr(slave, TCSANOW, &t);
    options.hangUpMs = 50;
    std::string error;
    line = platform::OpenSerialDevice(name, error, options);
    ASSERT_TRUE(line) << error;
  }
  void TearDown() override {
    line.reset();
    if (master >= 0) close(master);
    // The test holds its own slave descriptor until here, so the terminal and its settings outlive
    // the line.
    close(slave);
  }
  // Reads through the test's own descriptor, so it also works after line.reset().
  termios Settings() {
    termios t{};
    tcgetattr(slave, &t);
    return t;
  }
  int master = -1, slave = -1;
  char name[256] = {};
  LineOptions options;
  std::unique_ptr<RemoteLine> line;
};

TEST_F(SerialDeviceTest, RawModeKeepsSpeedAndClearsHupcl) {
  termios t = Settings();
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(t.c_iflag & (ICRNL | IXON), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  EXPECT_EQ(t.c_cflag & HUPCL, 0u);
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B2400));
  EXPECT_EQ(line->Description(), " Internal Comm Active");
  // Destroying the line is what puts the settings back, so they are read a second time after it.
  line.reset();
  t = Settings();
  EXPECT_NE(t.c_lflag & ICANON, 0u);  // the old settings are back
  EXPECT_EQ(t.c_cflag & HUPCL, 0u);   // except HUPCL: leaving keeps the call
}

TEST_F(SerialDeviceTest, BytesPassUnchangedBothWays) {
  std::string all;
  // All 256 values include those a terminal in its usual mode acts on, such as 03h, 0Dh, 11h and
  // 13h. FFh must come through single, unlike on a telnet line.
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  WriteAllTo(master, all);
  EXPECT_EQ(Keys(*line), all);
  line->Send(all);
  line->Flush();
  EXPECT_EQ(ReadFor(master, 200), all);
}

TEST_F(SerialDeviceTest, ReceiveRingKeepsTheFirst1024AndDropsTheRest) {
  std::string burst;
  for (int i = 0; i < 1500; ++i) burst += static_cast<char>('a' + i % 26);
  WriteAllTo(master, burst);
  // Lets the whole burst arrive before the line first looks, so that it meets 1500 bytes at once
  // and has 476 too many.
  usleep(50000);
  ASSERT_TRUE(line->CharAvailable());
  std::string got;
  while (line->CharAvailable()) got += static_cast<char>(line->ReadChar());
  // A ring that kept the newest bytes would start at byte 476, an 'i' (476 % 26 = 8), and not at
  // the 'a' expected here.
  EXPECT_EQ(got, burst.substr(0, 1024));
  EXPECT_EQ(line->ReadChar(), -1);
}

TEST_F(SerialDeviceTest, FlushInputDiscardsWhatArrived) {
  WriteAllTo(master, "typed ahead");
  // The bytes must have arrived before the flush; any that came later would count as new input and
  // be kept.
  usleep(20000);
  line->FlushInput();
  EXPECT_FALSE(line->CharAvailable());
  WriteAllTo(master, "k");
  EXPECT_EQ(Keys(*line), "k");
}

TEST_F(SerialDeviceTest, NoModemLinesMeansCarrierUntilTheOtherEndCloses) {
  EXPECT_TRUE(line->Carrier());
  close(master);
  master = -1;
  EXPECT_FALSE(line->Carrier());
}

TEST_F(SerialDeviceTest, HangUpHoldsTheLineDownThenReportsNoCarrier) {
  auto start = std::chrono::steady_clock::now();
  line->HangUp();
  // At least the hangUpMs of 50 set in SetUp(). The master is still open, so the missing carrier
  // afterwards comes from HangUp() and not from the other end.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
  EXPECT_FALSE(line->Carrier());
}

TEST(SerialDevice, MissingDeviceIsAnError) {
  std::string error;
  EXPECT_FALSE(platform::OpenSerialDevice("/dev/nonexistent-tty", error));
  EXPECT_NE(error.find("/dev/nonexistent-tty"), std::string::npos);
  EXPECT_FALSE(platform::OpenSerialDevice("/dev/null", error));  // not a serial device
}

TEST(ComPorts, EnvironmentNamesTheDevice) {
  // Cleared first so that a value from the surrounding environment cannot decide the result.
  // Without one, port n is ttyS(n-1).
  unsetenv("VANTO_COM2");
  EXPECT_EQ(platform::ComPortDevice(1), "/dev/ttyS0");
  EXPECT_EQ(platform::ComPortDevice(2), "/dev/ttyS1");
  EXPECT_FALSE(platform::ComPortNamed(2));
  setenv("VANTO_COM2", "/dev/ttyUSB0", 1);
  EXPECT_EQ(platform::ComPortDevice(2), "/dev/ttyUSB0");
  EXPECT_TRUE(platform::ComPortNamed(2));
  // An empty value counts as not set, and the default device comes back.
  setenv("VANTO_COM2", "", 1);
  EXPECT_EQ(platform::ComPortDevice(2), "/dev/ttyS1");
  unsetenv("VANTO_COM2");
}

// Builds a directory tree like the system's own, with one "port" file for each device holding a
// hexadecimal address and a line end.
TEST(ComPorts, PortAddressPicksTheTtySDevice) {
  TempDir sys;
  auto port = [&](const std::string& tty, const std::string& value) {
    std::filesystem::create_directories(sys.File(tty));
    sys.Write(tty + "/port", value + "\n");
  };
  port("ttyS0", "0x3F8");
  port("ttyS1", "0x2F8");
  port("ttyS2", "0x0");
  port("ttyS3", "0x0");
  port("ttyUSB0", "0x2E8");  // not a ttyS device
  EXPECT_EQ(platform::DeviceForPortAddress(0x2F8, sys.path()), "/dev/ttyS1");
  EXPECT_EQ(platform::DeviceForPortAddress(0x3F8, sys.path()), "/dev/ttyS0");
  EXPECT_EQ(platform::DeviceForPortAddress(0x2E8, sys.path()), "");
  // Two devices have the address 0 in their files, yet 0 must find neither of them.
  EXPECT_EQ(platform::DeviceForPortAddress(0, sys.path()), "");
  EXPECT_EQ(platform::DeviceForPortAddress(0x2F8, sys.path() + "/missing"), "");
}

TEST(Descriptors, KindOfAHandedOverDescriptor) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  EXPECT_EQ(platform::KindOfDescriptor(fds[0]), platform::DescriptorKind::Socket);
  int m, s;
  ASSERT_EQ(openpty(&m, &s, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(platform::KindOfDescriptor(s), platform::DescriptorKind::Terminal);
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  EXPECT_EQ(platform::KindOfDescriptor(p[0]), platform::DescriptorKind::Other);
  EXPECT_EQ(platform::KindOfDescriptor(-1), platform::DescriptorKind::Closed);
  // The number is checked right after the close, before another open can reuse it, and is left out
  // of the list closed at the end.
  int closed = p[1];
  close(closed);
  EXPECT_EQ(platform::KindOfDescriptor(closed), platform::DescriptorKind::Closed);
  for (int fd : {fds[0], fds[1], m, s, p[0]}) close(fd);
}

}  // namespace
