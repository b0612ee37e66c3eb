// The door's command line. The input is the argument list, one argument per
// line; the real start-up reads it (everything before the connection opens).
// The sandbox holds a few drop files so that drop-file switches reach their
// readers.
//
// Arguments stay inside the sandbox: a '/' after the first character becomes
// '_' and ".." becomes "._", since a directory named on the command line is
// probed by creating a file in it.
#include <string>
#include <vector>

#include "door/door_session.h"
#include "fuzz/harness.h"
#include "fuzz/targets.h"

namespace {

constexpr size_t kMaxArguments = 64;

const std::filesystem::path& CommandLineSandbox() {
  static const std::filesystem::path dir = [] {
    const std::filesystem::path d = fuzz::Sandbox("command_line");
    std::filesystem::create_directories(d / "dd");
    fuzz::WriteFile(d / "Door.Sys", "COM2:\r\n19200\r\n8\r\n45\r\n");
    fuzz::WriteFile(d / "dd" / "Chain.Txt", std::string(15, '\n') + "3600\r\n");
    fuzz::WriteFile(d / "Door32.Sys", "2\r\n5\r\n38400\r\nBBS\r\n1\r\nJohn Smith\r\njohn\r\n0\r\n45\r\n");
    fuzz::WriteFile(d / "dorinfo1.def", "BBS\r\nSYSOP\r\n\r\nCOM0\r\n\r\n\r\nJOHN\r\nSMITH\r\n\r\n\r\n\r\n30\r\n");
    return d;
  }();
  return dir;
}

std::string Confined(std::string arg) {
  for (size_t i = 1; i < arg.size(); ++i)
    if (arg[i] == '/') arg[i] = '_';
  for (size_t at = arg.find(".."); at != std::string::npos; at = arg.find("..", at)) arg[at + 1] = '_';
  return arg;
}

std::vector<std::string> Arguments(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  if (size == 0) return args;
  std::string current;
  for (size_t i = 0; i < size && args.size() < kMaxArguments; ++i) {
    if (data[i] == '\n') {
      args.push_back(Confined(current));
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  if (args.size() < kMaxArguments) args.push_back(Confined(current));
  return args;
}

// What every command line that start-up accepts leaves behind.
void CheckAccepted(const DoorSession& session) {
  FUZZ_CHECK(Display.mirrorLocal == !Display.localMode);
  if (session.startup.lSeen) FUZZ_CHECK(Display.localMode);
  if (session.startup.vSeen) FUZZ_CHECK(!Display.localMode && StdioDoor(session));
  if (session.caller.timeKnown) {
    FUZZ_CHECK(static_cast<uint16_t>(session.caller.minutesAllowed) <= 90);
    FUZZ_CHECK(Ticks.ticksLeft == int32_t{session.caller.minutesAllowed} * kTicksPerMinute);
  } else {
    FUZZ_CHECK(Ticks.ticksLeft == kInitialTicksLeft);
  }
  FUZZ_CHECK(session.caller.irq <= 15);
  if (!Display.localMode && !session.startup.iSeen) {
    FUZZ_CHECK(session.caller.portIndex >= 0 && session.caller.portIndex <= 7);
    if (session.caller.portIndex < 4) FUZZ_CHECK(session.caller.portBase == PortBaseAddress(session.caller.portIndex));
  }
  if (session.startup.iSeen && !Display.localMode) FUZZ_CHECK(session.caller.fossilOptions & kNoFossil);
}

}  // namespace

int FuzzCommandLine(const uint8_t* data, size_t size) {
  const std::vector<std::string> args = Arguments(data, size);
  fuzz::DoorRun run(CommandLineSandbox());
  try {
    ReadCommandLine(run.session, args);
  } catch (const fuzz::ProgramEnded& end) {
    // Only FatalError ends start-up. Its report is on the sysop's screen,
    // except in a stdio door, whose screen is the caller's: nothing goes there.
    FUZZ_CHECK(end.code == 255);
    if (StdioDoor(run.session)) {
      FUZZ_CHECK(run.Screen().empty());
    } else {
      FUZZ_CHECK(run.Screen().find("Abnormal termination of program:") != std::string::npos);
      FUZZ_CHECK(run.Screen().find("Now returning to BBS.") != std::string::npos);
    }
    return 0;
  }
  CheckAccepted(run.session);
  return 0;
}
