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
#include "door/serial.h"
#include "door/session.h"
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

StartupState startup;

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
void Once(bool& seen) {
  if (seen) FatalError(7, "");
  seen = true;
}

// The smaller of the minutes and the cap less 2, both read as unsigned 16-bit
// numbers: a cap below 2 wraps round and caps nothing.
int16_t CapMinutes(int16_t minutes, uint8_t cap) {
  return static_cast<int16_t>(MinWord(static_cast<uint16_t>(minutes), static_cast<uint16_t>(cap - 2)));
}

void SerialPortSwitch(const std::string& arg) {
  if (startup.dropFileSaysLocal) return;
  if (startup.cSeen || startup.iSeen) FatalError(7, "");
  startup.cSeen = true;
  if (startup.lSeen) FatalError(16, "");
  const char n = arg.back();
  if (n < '1' || n > '8') FatalError(13, "");
  Session.portIndex = static_cast<int16_t>(n - '1');
  Display.localMode = false;
  if (n == '2' || n == '4') Session.irq = 3;
}

void NonStandardPortSwitch(const std::string& arg) {
  if (startup.dropFileSaysLocal) return;
  if (startup.cSeen || startup.iSeen) FatalError(7, "");
  startup.iSeen = true;
  if (startup.lSeen) FatalError(16, "");
  const std::string v = SwitchValue(arg);
  if (v.size() != 6 || !IsHexDigit(v[0]) || v[1] != ':') FatalError(17, "");
  const std::string address = v.substr(2);
  uint16_t base = 0;
  for (char c : address) {
    if (!IsHexDigit(c)) FatalError(18, address);
    base = static_cast<uint16_t>(base * 16 + HexDigitValue(c));
  }
  const uint8_t irq = HexDigitValue(v[0]);
  Session.irq = irq;
  Session.portBase = base;
  Display.localMode = false;
  Session.fossilOptions |= kNoFossil;
}

void NameSwitch(const std::string& arg) {
  if (startup.nSeen) FatalError(7, "");
  std::string name = CutTo(SwitchValue(arg), 39);
  if (name.empty()) return;
  startup.nSeen = true;
  for (char& c : name)
    if (c == '_') c = ' ';
  Session.userName = name;
  Session.userNameKnown = true;
}

void TimeCapSwitch(const std::string& arg) {
  Once(startup.zSeen);
  int32_t x = 0;
  if (arg.size() < 3 || !ParseInteger(SwitchValue(arg), x)) FatalError(2, "");
  Session.timeCap = static_cast<uint8_t>(x);
  if (startup.dropFileSeen) {
    Session.minutesAllowed = CapMinutes(Session.minutesAllowed, Session.timeCap);
  } else {
    Session.timeKnown = true;
    Session.minutesAllowed = static_cast<int16_t>(MinWord(static_cast<uint16_t>(Session.timeCap - 2), 90));
  }
}

void TimeLeftSwitch(const std::string& arg) {
  Once(startup.aSeen);
  const std::string v = SwitchValue(arg);
  if (v.empty()) return;  // 10 stays
  int32_t x = 0;
  if (!ParseInteger(v, x)) FatalError(19, "");
  if (x < 5) FatalError(20, "");
  startup.aValue = x;
}

void HallOfFameLimitSwitch(const std::string& arg) {
  if (startup.xSeen) FatalError(7, "");
  if (arg.size() < 3) FatalError(2, "");
  int32_t x = 0;
  if (!ParseInteger(SwitchValue(arg), x)) FatalError(11, "");
  if (x < 1 || x > 19) FatalError(12, "");
  startup.xValue = x;
  startup.xSeen = true;
}

void HallOfFamePathSwitch(const std::string& arg) {
  Once(startup.ySeen);
  if (arg.size() < 3) FatalError(2, "");
  std::string path = SwitchValue(arg);
  if (path.find('.') == std::string::npos && (path.empty() || (path.back() != ':' && path.back() != '/')))
    path += '/';
  if (path.size() > 79 || !PathIsValid(path)) FatalError(8, "");
  startup.yPath = path;
}

void Switch(const std::string& arg) {
  const char letter = Upper(arg[1]);
  if (const DropFileLayout* layout = FindDropFileLayout(letter)) {
    ReadDropFile(Session, startup, *layout, arg);
    return;
  }
  switch (letter) {
    case 'L':
      Once(startup.lSeen);
      if (startup.vSeen) FatalError(16, "");
      break;
    case 'C':
      SerialPortSwitch(arg);
      break;
    case 'I':
      NonStandardPortSwitch(arg);
      break;
    case 'K':
      Session.carrierCheck = false;
      break;
    case 'V':
      Once(startup.vSeen);
      if (startup.lSeen) FatalError(16, "");
      Display.localMode = false;
      break;
    case 'Q':
      Once(startup.qSeen);
      Display.quietMode = true;
      break;
    case 'N':
      NameSwitch(arg);
      break;
    case 'Z':
      TimeCapSwitch(arg);
      break;
    case 'B':
      Once(startup.bSeen);
      break;
    case 'A':
      TimeLeftSwitch(arg);
      break;
    case 'X':
      HallOfFameLimitSwitch(arg);
      break;
    case 'Y':
      HallOfFamePathSwitch(arg);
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
void CharsetOption(std::string_view value) {
  std::string v(value);
  for (char& c : v) c = Upper(c);
  uint8_t charset = kCharsetUnknown;
  if (v == "UTF-8") charset = kCharsetUtf8;
  if (v == "CP437") charset = kCharsetCp437;
  if (charset == kCharsetUnknown) FatalError(2, "");
  Once(startup.charsetSeen);
  Session.callerCharset = charset;
}

// The options of two dashes. --bbsdev was read before the first argument; a
// second one is a second drop file.
void LongOption(const std::string& arg) {
  if (arg.starts_with(kBbsDevOption)) {
    if (arg.size() == kBbsDevOption.size()) FatalError(2, "");
    Once(startup.bbsDevOptionSeen);
    return;
  }
  if (arg.starts_with(kCharsetOption)) return CharsetOption(std::string_view(arg).substr(kCharsetOption.size()));
  if (arg == kRawOption) {
    Once(startup.rawSeen);
    UseRawSocket();
    return;
  }
  FatalError(2, "");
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
void ReadBbsDevFirst(const std::vector<std::string>& arguments) {
  for (const std::string& arg : arguments) {
    if (!arg.starts_with(kBbsDevOption) || arg.size() == kBbsDevOption.size()) continue;
    ReadBbsDevDropFile(Session, startup, arg.substr(kBbsDevOption.size()));
    return;
  }
  const std::string variable = BbsDevVariable();
  if (variable.empty() || ClassicDropFileSwitch(arguments)) return;
  ReadBbsDevDropFile(Session, startup, variable);
}

void FossilOptions(const std::string& arg) {
  if (arg.find('-') != std::string::npos)
    Session.fossilOptions |= kNoFossil;
  else if (arg.find('+') != std::string::npos)
    Session.fossilOptions |= kForceFossil;
  if (arg.find('@') != std::string::npos) Session.fossilOptions |= kDeinitFossil;
}

void Argument(const std::string& arg) {
  if (arg.empty() || arg.size() > kMaxArgument) FatalError(2, "");
  if (arg[0] == '/' && arg.size() >= 2) {
    Switch(arg);
    return;
  }
  if (arg.starts_with("--")) {
    LongOption(arg);
    return;
  }
  switch (Upper(arg[0])) {
    case 'F':
      FossilOptions(arg);
      break;
    case 'A':
      startup.aArguments.push_back(arg);
      break;
    default:
      FatalError(2, "");
  }
}

bool NoCallerName() {
  if (!Session.userNameKnown) return true;
  std::string name = Session.userName.str();
  TrimSpaces(name);
  return name.empty();
}

// The report goes to the local screen; in a stdio door, whose standard output
// is the caller's line, to standard error instead (UTF-8, as the logs). Its
// texts embed paths and arguments (UTF-8): their control characters show as '?'.
std::string stdioReport;
void ScreenLine(const std::string& text) {
  if (StdioDoor())
    stdioReport += platform::ShownFromUtf8(text) + "\r\n";
  else
    DoorWriteLocal(platform::ShownCp437FromUtf8(text) + "\r\n");
}

}  // namespace

StartupState& Startup() { return startup; }
void ResetStartupState() { startup = StartupState{}; }

uint16_t PortBaseAddress(int portIndex) {
  return portIndex >= 0 && portIndex < static_cast<int>(kPortBase.size()) ? kPortBase[portIndex] : 0;
}

void SetTimeAllowed(SessionState& caller, const StartupState& startupState, int16_t minutes) {
  caller.timeKnown = true;
  caller.minutesAllowed = minutes >= 10 ? static_cast<int16_t>(minutes - 2) : 8;
  if (startupState.zSeen) caller.minutesAllowed = CapMinutes(caller.minutesAllowed, caller.timeCap);
  caller.minutesAllowed = static_cast<int16_t>(MinWord(static_cast<uint16_t>(caller.minutesAllowed), 90));
}

void ReadCommandLine(const std::vector<std::string>& arguments) {
  UseCallerOutput();
  Session.timeKnown = false;
  Session.userNameKnown = false;
  Session.callerDetailKnown = false;
  Display.pageLength = 24;

  // A stdio door has no local screen from the first argument on: even the
  // report of a problem found before /V must not reach the caller. Any
  // switch of the letter V counts, as in the switch handling below (/Vx too).
  for (const std::string& arg : arguments)
    if (arg.size() >= 2 && arg[0] == '/' && Upper(arg[1]) == 'V') UseStandardIo();

  ReadBbsDevFirst(arguments);
  for (const std::string& arg : arguments) Argument(arg);

  if (startup.lSeen && (startup.cSeen || startup.iSeen)) FatalError(16, "");
  // --raw says how a handed-over socket speaks; without one it means nothing
  // the door could honour.
  if (startup.rawSeen && CurrentHandOver() != HandOverKind::kSocket) FatalError(2, "");
  // /V is a remote call on standard I/O even when the drop file says local.
  if (startup.lSeen || (startup.dropFileSaysLocal && !startup.vSeen)) Display.localMode = true;
  Display.mirrorLocal = !Display.localMode;
  // A caller with no name would play as one shared, nameless player with
  // every other such caller. Local mode asks the sysop for the name.
  if (!Display.localMode && NoCallerName()) FatalError(33, "");
  if (!Display.localMode && !startup.iSeen) {
    // COM5 to COM8 have no table entry; their device is found by number.
    if (const uint16_t base = PortBaseAddress(Session.portIndex)) Session.portBase = base;
  }
  if (Session.timeKnown) {
    RefreshTicks();  // the ticks of start-up so far are not charged to the new limit
    Ticks.ticksLeft = int32_t{Session.minutesAllowed} * kTicksPerMinute;
  }
}

void DoorStartup(const std::vector<std::string>& arguments) {
  ReadCommandLine(arguments);
  if (const int result = OpenComms(); result != 0) FatalError(static_cast<uint8_t>(result), CommsErrorText());
  const BbsDevCaller& bbsDev = Session.bbsDev;
  // BBSDEV.DRP line 19: the BBS asks for no local display of the call.
  if (bbsDev.read && !bbsDev.file.showLocal && !Display.localMode) {
    Display.mirrorLocal = false;
    platform::LocalTerminal().SetDiscard(true);
  }
  EndCallIfScreenTooSmall(Session);
  if (StdioDoor()) {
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

void FatalError(uint8_t code, std::string_view text) {
  NoteRunEnd("error " + std::to_string(code));
  const std::string logName = GetFileNameConstant(kErrorLogFile);
  SharedFile log(logName);
  log.followLinks = true;
  // Appending to the log, or creating it, in one open: two nodes that both
  // find no log must not empty each other's record.
  const bool logOpen = OpenShared(log, 1, kWriteDenyWrite, kOpenCreateKeep) == 0;

  if (!StdioDoor()) ClearLocalScreen();
  ScreenLine(GetFileNameConstant(kProductName) + " Version " + GetFileNameConstant(kProductVersion) + ".");
  ScreenLine("");
  ScreenLine("Abnormal termination of program:");
  ScreenLine("");
  ScreenLine("ERROR " + std::to_string(code));
  const std::string message = FatalErrorMessage(code, text);
  if (!message.empty()) {
    ScreenLine(message);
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
  ScreenLine("");
  ScreenLine("Check " + GetFileNameConstant(kSysopDocFile) + " for proper installation of this program.");
  ScreenLine("Report error message to SysOp.");
  ScreenLine("");
  ScreenLine("Error saved in " + logName + ".");
  if (StdioDoor()) {
    SetReportToStandardError(true);
    WriteConsoleReport(stdioReport);
    stdioReport.clear();
  }
  DoorFlushOutput();
  platform::CurrentClock().SleepMs(kFatalErrorWaitMs);
  if (StdioDoor())
    WriteConsoleReport("Now returning to BBS.\r\n");
  else
    DoorWriteLocal("Now returning to BBS.");
  EndProgram(255);
}
