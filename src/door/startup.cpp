// Door start-up. The arguments are taken one at a time from the first to the
// last; the first problem found ends the program through FatalError.
//
// Where the command line is outside the rules a DOS command line could break,
// the outcome is a plain FatalError: an empty argument or one longer than 255
// characters is code 2, a drop-file directory too long to store is code 9, and
// a failed write of the error log still ends with exit code 255. The log is
// created or appended to in one open (never emptied) and closed as soon as its
// record is written, not after the five-second wait, so that nodes failing at
// the same moment all get their records in.
#include "door/startup.h"

#include <array>

#include "door/bbsdev.h"
#include "door/dropfile.h"
#include "door/door_session.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/shown_text.h"
#include "platform/terminal.h"
#include "runtime/activity_log.h"
#include "runtime/constants.h"
#include "runtime/error_log.h"
#include "runtime/exit.h"
#include "runtime/output.h"
#include "runtime/shared_files.h"
#include "runtime/strings.h"
#include "runtime/timer.h"

namespace {

constexpr size_t kMaxArgument = 255;
constexpr int64_t kFatalErrorWaitMs = 5000;

constexpr std::array<uint16_t, 4> kPortBase = {0x3F8, 0x2F8, 0x3E8, 0x2E8};

struct FatalMessage {
  uint8_t code;
  const char* before;  // text before the embedded text
  bool embeds;         // the embedded text follows `before`
  const char* after;
};

constexpr FatalMessage kFatalMessages[] = {
    {2, "Unknown or incorrect argument on command line.", false, ""},
    {3, "", true, " file format not supported yet."},
    {4, "Unable to find ", true, ".  Check implementation or notify Sysop."},
    {5, "Error in ", true, ".  Check implementation."},
    {7, "Duplicate directives.", false, ""},
    {8, "Path/Filename for Hall of Fame is not valid.", false, ""},
    {9, "", true, " is not a valid path."},
    {11, "Invalid or missing numeric in /X:nn.", false, ""},
    {12, "Hall of Fame limit out of range, must be in 1-19.", false, ""},
    {13, "Invalid or missing value in /C:n.  'n' should be 1-8", false, ""},
    {16, "/L can not be used with either /C or /I", false, ""},
    {17, "Invalid format in /I:i:nnnn.", false, ""},
    {18, "", true, " is not a valid Hexadecimal address in /I statement."},
    {19, "Invalid numeric in /A:x.", false, ""},
    {20, "/A timeleft should be at least 5.", false, ""},
    {31, "Unable to find/initialize FOSSIL driver.", false, ""},
    {32, "Unable to open serial device ", true, "."},
    {33, "No caller name: give the drop file, BBSDEV_DRP or /N.", false, ""},
};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The value of a switch: what follows the letter, less one leading ':'.
std::string SwitchValue(const std::string& arg) {
  std::string v = arg.substr(2);
  if (!v.empty() && v.front() == ':') v.erase(0, 1);
  return v;
}

// A decimal integer with an optional sign, within 32 bits.
bool ParseInteger(const std::string& text, int32_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > 2147483647LL) return false;
  value = static_cast<int32_t>(v);
  return true;
}

// The option that may be given once: a second one is code 7.
void Once(DoorSession& session, bool& seen) {
  if (seen) FatalError(session, 7, "");
  seen = true;
}

// The smaller of the minutes and the cap less 2, both read as unsigned 16-bit
// numbers: a cap below 2 wraps round and caps nothing.
int16_t CapMinutes(int16_t minutes, uint8_t cap) {
  return static_cast<int16_t>(MinWord(static_cast<uint16_t>(minutes), static_cast<uint16_t>(cap - 2)));
}

void SerialPortSwitch(DoorSession& session, const std::string& arg) {
  if (session.startup.dropFileSaysLocal) return;
  if (session.startup.cSeen || session.startup.iSeen) FatalError(session, 7, "");
  session.startup.cSeen = true;
  if (session.startup.lSeen) FatalError(session, 16, "");
  const char n = arg.back();
  if (n < '1' || n > '8') FatalError(session, 13, "");
  session.caller.portIndex = static_cast<int16_t>(n - '1');
  Display.localMode = false;
  if (n == '2' || n == '4') session.caller.irq = 3;
}

void NonStandardPortSwitch(DoorSession& session, const std::string& arg) {
  if (session.startup.dropFileSaysLocal) return;
  if (session.startup.cSeen || session.startup.iSeen) FatalError(session, 7, "");
  session.startup.iSeen = true;
  if (session.startup.lSeen) FatalError(session, 16, "");
  const std::string v = SwitchValue(arg);
  if (v.size() != 6 || !IsHexDigit(v[0]) || v[1] != ':') FatalError(session, 17, "");
  const std::string address = v.substr(2);
  uint16_t base = 0;
  for (char c : address) {
    if (!IsHexDigit(c)) FatalError(session, 18, address);
    base = static_cast<uint16_t>(base * 16 + HexDigitValue(c));
  }
  const uint8_t irq = HexDigitValue(v[0]);
  session.caller.irq = irq;
  session.caller.portBase = base;
  Display.localMode = false;
  session.caller.fossilOptions |= kNoFossil;
}

void NameSwitch(DoorSession& session, const std::string& arg) {
  if (session.startup.nSeen) FatalError(session, 7, "");
  std::string name = CutTo(SwitchValue(arg), 39);
  if (name.empty()) return;
  session.startup.nSeen = true;
  for (char& c : name)
    if (c == '_') c = ' ';
  session.caller.userName = name;
  session.caller.userNameKnown = true;
}

void TimeCapSwitch(DoorSession& session, const std::string& arg) {
  Once(session, session.startup.zSeen);
  int32_t x = 0;
  if (arg.size() < 3 || !ParseInteger(SwitchValue(arg), x)) FatalError(session, 2, "");
  SessionState& caller = session.caller;
  caller.timeCap = static_cast<uint8_t>(x);
  if (session.startup.dropFileSeen) {
    caller.minutesAllowed = CapMinutes(caller.minutesAllowed, caller.timeCap);
  } else {
    caller.timeKnown = true;
    caller.minutesAllowed = static_cast<int16_t>(MinWord(static_cast<uint16_t>(caller.timeCap - 2), 90));
  }
}

void TimeLeftSwitch(DoorSession& session, const std::string& arg) {
  Once(session, session.startup.aSeen);
  const std::string v = SwitchValue(arg);
  if (v.empty()) return;  // 10 stays
  int32_t x = 0;
  if (!ParseInteger(v, x)) FatalError(session, 19, "");
  if (x < 5) FatalError(session, 20, "");
  session.startup.aValue = x;
}

void HallOfFameLimitSwitch(DoorSession& session, const std::string& arg) {
  if (session.startup.xSeen) FatalError(session, 7, "");
  if (arg.size() < 3) FatalError(session, 2, "");
  int32_t x = 0;
  if (!ParseInteger(SwitchValue(arg), x)) FatalError(session, 11, "");
  if (x < 1 || x > 19) FatalError(session, 12, "");
  session.startup.xValue = x;
  session.startup.xSeen = true;
}

void HallOfFamePathSwitch(DoorSession& session, const std::string& arg) {
  Once(session, session.startup.ySeen);
  if (arg.size() < 3) FatalError(session, 2, "");
  std::string path = SwitchValue(arg);
  if (path.find('.') == std::string::npos && (path.empty() || (path.back() != ':' && path.back() != '/')))
    path += '/';
  if (path.size() > 79 || !PathIsValid(path)) FatalError(session, 8, "");
  session.startup.yPath = path;
}

void Switch(DoorSession& session, const std::string& arg) {
  const char letter = Upper(arg[1]);
  if (const DropFileLayout* layout = FindDropFileLayout(letter)) {
    ReadDropFile(session, *layout, arg);
    return;
  }
  switch (letter) {
    case 'L':
      Once(session, session.startup.lSeen);
      if (session.startup.vSeen) FatalError(session, 16, "");
      break;
    case 'C':
      SerialPortSwitch(session, arg);
      break;
    case 'I':
      NonStandardPortSwitch(session, arg);
      break;
    case 'K':
      session.caller.carrierCheck = false;
      break;
    case 'V':
      Once(session, session.startup.vSeen);
      if (session.startup.lSeen) FatalError(session, 16, "");
      Display.localMode = false;
      break;
    case 'Q':
      Once(session, session.startup.qSeen);
      Display.quietMode = true;
      break;
    case 'N':
      NameSwitch(session, arg);
      break;
    case 'Z':
      TimeCapSwitch(session, arg);
      break;
    case 'B':
      Once(session, session.startup.bSeen);
      break;
    case 'A':
      TimeLeftSwitch(session, arg);
      break;
    case 'X':
      HallOfFameLimitSwitch(session, arg);
      break;
    case 'Y':
      HallOfFamePathSwitch(session, arg);
      break;
    default:
      break;  // a letter without a meaning is ignored
  }
}

constexpr std::string_view kBbsDevOption = "--bbsdev=";
constexpr std::string_view kCharsetOption = "--charset=";
constexpr std::string_view kRawOption = "--raw";

// --charset=utf-8 or --charset=cp437, in any case: the caller's charset,
// over what the drop file says and without the probe.
void CharsetOption(DoorSession& session, std::string_view value) {
  std::string v(value);
  for (char& c : v) c = Upper(c);
  uint8_t charset = kCharsetUnknown;
  if (v == "UTF-8") charset = kCharsetUtf8;
  if (v == "CP437") charset = kCharsetCp437;
  if (charset == kCharsetUnknown) FatalError(session, 2, "");
  Once(session, session.startup.charsetSeen);
  session.caller.callerCharset = charset;
}

// The options of two dashes. --bbsdev was read before the first argument; a
// second one is a second drop file.
void LongOption(DoorSession& session, const std::string& arg) {
  if (arg.starts_with(kBbsDevOption)) {
    if (arg.size() == kBbsDevOption.size()) FatalError(session, 2, "");
    Once(session, session.startup.bbsDevOptionSeen);
    return;
  }
  if (arg.starts_with(kCharsetOption))
    return CharsetOption(session, std::string_view(arg).substr(kCharsetOption.size()));
  if (arg == kRawOption) {
    Once(session, session.startup.rawSeen);
    UseRawSocket(session);
    return;
  }
  FatalError(session, 2, "");
}

// A classic drop-file switch (/D, /T, /9, ...) anywhere on the line.
bool ClassicDropFileSwitch(const std::vector<std::string>& arguments) {
  for (const std::string& arg : arguments)
    if (arg.size() >= 2 && arg[0] == '/' && FindDropFileLayout(Upper(arg[1]))) return true;
  return false;
}

// BBSDEV.DRP is read as if its switch stood before the first argument: the
// file of --bbsdev, or else, with no classic drop-file switch on the line,
// the file BBSDEV_DRP names.
void ReadBbsDevFirst(DoorSession& session, const std::vector<std::string>& arguments) {
  for (const std::string& arg : arguments) {
    if (!arg.starts_with(kBbsDevOption) || arg.size() == kBbsDevOption.size()) continue;
    ReadBbsDevDropFile(session, arg.substr(kBbsDevOption.size()));
    return;
  }
  const std::string variable = BbsDevVariable();
  if (variable.empty() || ClassicDropFileSwitch(arguments)) return;
  ReadBbsDevDropFile(session, variable);
}

void FossilOptions(SessionState& caller, const std::string& arg) {
  if (arg.find('-') != std::string::npos)
    caller.fossilOptions |= kNoFossil;
  else if (arg.find('+') != std::string::npos)
    caller.fossilOptions |= kForceFossil;
  if (arg.find('@') != std::string::npos) caller.fossilOptions |= kDeinitFossil;
}

void Argument(DoorSession& session, const std::string& arg) {
  if (arg.empty() || arg.size() > kMaxArgument) FatalError(session, 2, "");
  if (arg[0] == '/' && arg.size() >= 2) {
    Switch(session, arg);
    return;
  }
  if (arg.starts_with("--")) {
    LongOption(session, arg);
    return;
  }
  switch (Upper(arg[0])) {
    case 'F':
      FossilOptions(session.caller, arg);
      break;
    case 'A':
      session.startup.aArguments.push_back(arg);
      break;
    default:
      FatalError(session, 2, "");
  }
}

bool NoCallerName(const SessionState& caller) {
  if (!caller.userNameKnown) return true;
  std::string name = caller.userName.str();
  TrimSpaces(name);
  return name.empty();
}

// The report goes to the local screen; in a stdio door, whose standard output
// is the caller's line, it is gathered for standard error instead (UTF-8, as
// the logs). Its texts embed paths and arguments (UTF-8): their control
// characters show as '?'.
void ScreenLine(const DoorSession& session, std::string& stdioReport, const std::string& text) {
  if (StdioDoor(session))
    stdioReport += platform::ShownFromUtf8(text) + "\r\n";
  else
    DoorWriteLocal(platform::ShownCp437FromUtf8(text) + "\r\n");
}

}  // namespace

uint16_t PortBaseAddress(int portIndex) {
  return portIndex >= 0 && portIndex < static_cast<int>(kPortBase.size()) ? kPortBase[portIndex] : 0;
}

void SetTimeAllowed(SessionState& caller, const StartupState& startupState, int16_t minutes) {
  caller.timeKnown = true;
  caller.minutesAllowed = minutes >= 10 ? static_cast<int16_t>(minutes - 2) : 8;
  if (startupState.zSeen) caller.minutesAllowed = CapMinutes(caller.minutesAllowed, caller.timeCap);
  caller.minutesAllowed = static_cast<int16_t>(MinWord(static_cast<uint16_t>(caller.minutesAllowed), 90));
}

void ReadCommandLine(DoorSession& session, const std::vector<std::string>& arguments) {
  UseCallerOutput(session);
  session.caller.timeKnown = false;
  session.caller.userNameKnown = false;
  session.caller.callerDetailKnown = false;
  Display.pageLength = 24;

  // A stdio door has no local screen from the first argument on: even the
  // report of a problem found before /V must not reach the caller. Any
  // switch of the letter V counts, as in the switch handling below (/Vx too).
  for (const std::string& arg : arguments)
    if (arg.size() >= 2 && arg[0] == '/' && Upper(arg[1]) == 'V') UseStandardIo(session);

  ReadBbsDevFirst(session, arguments);
  for (const std::string& arg : arguments) Argument(session, arg);

  if (session.startup.lSeen && (session.startup.cSeen || session.startup.iSeen)) FatalError(session, 16, "");
  // --raw says how a handed-over socket speaks; without one it means nothing
  // the door could honour.
  if (session.startup.rawSeen && CurrentHandOver(session) != HandOverKind::kSocket) FatalError(session, 2, "");
  // /V is a remote call on standard I/O even when the drop file says local.
  if (session.startup.lSeen || (session.startup.dropFileSaysLocal && !session.startup.vSeen)) Display.localMode = true;
  Display.mirrorLocal = !Display.localMode;
  // A caller with no name would play as one shared, nameless player with
  // every other such caller. Local mode asks the sysop for the name.
  if (!Display.localMode && NoCallerName(session.caller)) FatalError(session, 33, "");
  if (!Display.localMode && !session.startup.iSeen) {
    // COM5 to COM8 have no table entry; their device is found by number.
    if (const uint16_t base = PortBaseAddress(session.caller.portIndex)) session.caller.portBase = base;
  }
  if (session.caller.timeKnown) {
    RefreshTicks();  // the ticks of start-up so far are not charged to the new limit
    Ticks.ticksLeft = int32_t{session.caller.minutesAllowed} * kTicksPerMinute;
  }
}

void DoorStartup(DoorSession& session, const std::vector<std::string>& arguments) {
  ReadCommandLine(session, arguments);
  if (const int result = OpenComms(session); result != 0)
    FatalError(session, static_cast<uint8_t>(result), CommsErrorText(session));
  const BbsDevCaller& bbsDev = session.caller.bbsDev;
  // BBSDEV.DRP line 19: the BBS asks for no local display of the call.
  if (bbsDev.read && !bbsDev.file.showLocal && !Display.localMode) {
    Display.mirrorLocal = false;
    platform::LocalTerminal().SetDiscard(true);
  }
  EndCallIfScreenTooSmall(session.caller);
  if (StdioDoor(session)) {
    // The caller is on standard output: there is no local screen to mirror on.
    Display.mirrorLocal = false;
    platform::LocalTerminal().SetDiscard(true);
    SetReportToStandardError(true);
  } else {
    // A sysop's terminal that stops reading must never hold up the caller.
    platform::LocalTerminal().NeverBlock();
  }
}

std::string FatalErrorMessage(uint8_t code, std::string_view text) {
  for (const FatalMessage& m : kFatalMessages)
    if (m.code == code) return std::string(m.before) + (m.embeds ? std::string(text) : "") + m.after;
  return "";
}

void FatalError(const DoorSession& session, uint8_t code, std::string_view text) {
  NoteRunEnd("error " + std::to_string(code));
  const std::string logName = GetFileNameConstant(kErrorLogFile);
  SharedFile log(logName);
  log.followLinks = true;
  // Appending to the log, or creating it, in one open: two nodes that both
  // find no log must not empty each other's record.
  const bool logOpen = OpenShared(log, 1, kWriteDenyWrite, kOpenCreateKeep) == 0;

  std::string stdioReport;
  const auto line = [&](const std::string& shown) { ScreenLine(session, stdioReport, shown); };
  if (!StdioDoor(session)) ClearLocalScreen();
  line(GetFileNameConstant(kProductName) + " Version " + GetFileNameConstant(kProductVersion) + ".");
  line("");
  line("Abnormal termination of program:");
  line("");
  line("ERROR " + std::to_string(code));
  const std::string message = FatalErrorMessage(code, text);
  if (!message.empty()) {
    line(message);
    if (logOpen) {
      const std::string record = ErrorLogRecord(code, message, StartDateTime());
      // Written past the I/O error stop: a full disk loses the record but
      // the program still ends as a fatal error.
      int64_t end = 0;
      if (platform::FileSize(log.fd, end) == 0) (void)platform::WriteAt(log.fd, end, record.data(), record.size());
    }
  }
  // Closed before the wait: holding it would keep the records of other nodes
  // that fail at the same moment out of the log.
  if (logOpen) {
    (void)platform::CloseFile(log.fd);
    log.fd = -1;
  }
  line("");
  line("Check " + GetFileNameConstant(kSysopDocFile) + " for proper installation of this program.");
  line("Report error message to SysOp.");
  line("");
  line("Error saved in " + logName + ".");
  if (StdioDoor(session)) {
    SetReportToStandardError(true);
    WriteConsoleReport(stdioReport);
  }
  DoorFlushOutput();
  platform::CurrentClock().SleepMs(kFatalErrorWaitMs);
  if (StdioDoor(session))
    WriteConsoleReport("Now returning to BBS.\r\n");
  else
    DoorWriteLocal("Now returning to BBS.");
  EndProgram(255);
}
