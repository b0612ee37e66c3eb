#include "door/bbsdev.h"

#include <array>
#include <limits>
#include <optional>
#include <vector>

#include "door/door_session.h"
#include "door/dropfile_readers.h"
#include "door/serial.h"
#include "door/session.h"
#include "door/startup.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/terminal.h"
#include "runtime/activity_log.h"
#include "runtime/exit.h"
#include "runtime/output.h"
#include "runtime/shared_files.h"
#include "runtime/strings.h"

namespace {

constexpr int kLines = 19;
constexpr size_t kNameField = 39;  // the caller's name, as every drop file's
constexpr size_t kKeyLength = 64;  // what KEYS.DAT keeps of an account's key
constexpr int kGameColumns = 80, kGameRows = 24;
constexpr int kMostRows = 255;  // the page length is one byte

// The lines, by number.
enum Line : int {
  // Values are the line numbers shown in fault messages, counted from 1, so the vector of lines is
  // indexed with the value minus 1. The order here is the file's layout.
  kVersion = 1, kCommType, kCommParameter, kAlias, kKey, kWidth, kHeight, kAnsi, kRip, kUnused,
  kLogoff, kCharsetLine, kLanguage, kSoftware, kBoard, kSysopAlias, kAccess, kNode, kShowLocal
};

// Types the door does not serve: the serial ones (the connection is a device
// the BBS drives) and FOSSIL.
constexpr std::array<std::string_view, 4> kRefusedTypes = {"serial", "winserial", "uart", "fossil"};

// Changes ASCII letters only, whatever the locale, so other bytes pass through as they are.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::optional<int64_t> Decimal(std::string_view s, int64_t most) {
  // Eighteen digits always fit in 64 bits, so the loop below cannot overflow. Signs and blanks are
  // refused by the digit test, while leading zeros are accepted.
  if (s.empty() || s.size() > 18) return std::nullopt;
  int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v > most) return std::nullopt;
  return v;
}

std::optional<bool> YesNo(std::string_view s) {
  if (s == "Y" || s == "y") return true;
  if (s == "N" || s == "n") return false;
  return std::nullopt;
}

// Days since 1970-01-01 of a date of the Gregorian calendar.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // The year is counted from March, so that a leap day falls at its end: January and February
  // belong to the year before.
  y -= m <= 2;
  // An era is 400 years, after which the calendar repeats. The correction for negative years makes
  // the division round down.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // The day within the year that starts in March: 1 March gives 0 and 1 January gives 306.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era has 146097 days, and 719468 moves the zero from 1 March of year 0 to 1970. For
  // 1970-01-01 the era is 4 and doe is 135080, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

bool LeapYear(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// YYYY-MM-DDTHH:MM:SSZ as seconds since 1970 (UTC).
std::optional<int64_t> UtcTime(std::string_view s) {
  // The fixed length and separators are checked first, so the substr positions below are within
  // the text.
  if (s.size() != 20 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':' || s[19] != 'Z')
    return std::nullopt;
  auto part = [&](size_t at, size_t n) { return Decimal(s.substr(at, n), 9999); };
  const auto y = part(0, 4), mo = part(5, 2), d = part(8, 2), h = part(11, 2), mi = part(14, 2), se = part(17, 2);
  if (!y || !mo || !d || !h || !mi || !se) return std::nullopt;
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be checked before it indexes kDays.
  if (*mo < 1 || *mo > 12 || *d < 1) return std::nullopt;
  if (*d > kDays[*mo - 1] + (*mo == 2 && LeapYear(*y) ? 1 : 0)) return std::nullopt;
  // Second 60 is let through for leap seconds; it counts as the first second of the next minute.
  if (*h > 23 || *mi > 59 || *se > 60) return std::nullopt;
  return DaysFromCivil(*y, *mo, *d) * 86400 + *h * 3600 + *mi * 60 + *se;
}

// The file's lines: CR LF or LF ends a line, a CR alone is a fault; what lies
// after line 19 is not looked at.
BbsDevProblem SplitLines(std::string_view bytes, std::vector<std::string_view>& lines) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return {kVersion, "a byte-order mark before it (UTF-8 has none here)"};
  size_t at = 0;
  while (at < bytes.size() && static_cast<int>(lines.size()) < kLines) {
    size_t end = bytes.find_first_of("\r\n", at);
    // Taken before the line is added, so it is the number of the line being read and fits the
    // fault message.
    const int number = static_cast<int>(lines.size()) + 1;
    if (end == std::string_view::npos) end = bytes.size();
    lines.push_back(bytes.substr(at, end - at));
    // The last line needs no line end. When the file does end in LF, the loop condition stops it
    // instead, and no empty line is added.
    if (end == bytes.size()) break;
    if (bytes[end] == '\r') {
      if (end + 1 >= bytes.size() || bytes[end + 1] != '\n') return {number, "a CR without an LF after it"};
      ++end;
    }
    at = end + 1;
  }
  if (static_cast<int>(lines.size()) < kLines)
    return {static_cast<int>(lines.size()) + 1, "missing (the file has " + std::to_string(lines.size()) +
                                                    " of its " + std::to_string(kLines) + " lines)"};
  return {};
}

BbsDevProblem ReadVersion(std::string_view line, BbsDevFile& file) {
  const size_t dot = line.find('.');
  const auto major = dot == std::string_view::npos ? std::nullopt : Decimal(line.substr(0, dot), 9999);
  const auto minor = dot == std::string_view::npos ? std::nullopt : Decimal(line.substr(dot + 1), 9999);
  if (!major || !minor) return {kVersion, "not a format version (major.minor)"};
  // Only the major number decides: 1.7 is read and its minor number kept, 2.0 is refused.
  if (*major != 1)
    return {kVersion, "format version " + std::to_string(*major) + "." + std::to_string(*minor) +
                          " (this door reads version 1)"};
  file.minor = static_cast<int>(*minor);
  return {};
}

BbsDevProblem ReadComm(std::string_view type, std::string_view parameter, BbsDevFile& file) {
  // The type is stored in the file record before later lines are checked, because the reader needs
  // it to choose where a fault is reported. The parameter is looked at for a socket only.
  const std::string t = Lower(type);
  if (t == "local") {
    file.comm = BbsDevFile::Comm::kLocal;
  } else if (t == "stdio") {
    file.comm = BbsDevFile::Comm::kStdio;
  } else if (t == "socket") {
    file.comm = BbsDevFile::Comm::kSocket;
    const auto fd = Decimal(parameter, std::numeric_limits<int>::max());
    if (!fd) return {kCommParameter, "not a socket descriptor (a number)"};
    file.socket = static_cast<int>(*fd);
  } else {
    // Known but unserved types get a message of their own, so the sysop can tell them from a
    // misspelt type.
    for (std::string_view refused : kRefusedTypes)
      if (t == refused)
        return {kCommType, "communications type " + std::string(refused) + ", which this door does not serve "
                           "(it serves local, stdio and socket)"};
    return {kCommType, "not a communications type (local, stdio or socket)"};
  }
  return {};
}

BbsDevProblem ReadScreen(std::string_view width, std::string_view height, BbsDevFile& file) {
  const auto w = Decimal(width, 65535), h = Decimal(height, 65535);
  if (!w || *w < 1) return {kWidth, "not a screen width (1 to 65535)"};
  if (!h || *h < 1) return {kHeight, "not a screen height (1 to 65535)"};
  file.width = static_cast<int>(*w);
  // A taller screen is accepted and cut, not refused: 300 rows become 255, which fits the page
  // length byte. The width keeps its value.
  file.height = static_cast<int>(std::min<int64_t>(*h, kMostRows));
  return {};
}

BbsDevProblem ReadLogoff(std::string_view line, int64_t nowUtc, BbsDevFile& file) {
  // An empty line is valid and leaves logoffGiven as it was; UseTime then falls back to the game's
  // own limit.
  if (line.empty()) return {};
  const auto at = UtcTime(line);
  if (!at) return {kLogoff, "not a logoff time (YYYY-MM-DDTHH:MM:SSZ)"};
  // A time equal to now is refused too, so secondsLeft is at least 1 when it is set.
  if (*at <= nowUtc) return {kLogoff, "a logoff time already past"};
  file.logoffGiven = true;
  file.secondsLeft = *at - nowUtc;
  return {};
}

BbsDevProblem ReadFlags(const std::vector<std::string_view>& lines, BbsDevFile& file) {
  // All three are parsed first, but nothing is stored until all have passed.
  const auto ansi = YesNo(lines[kAnsi - 1]), rip = YesNo(lines[kRip - 1]), local = YesNo(lines[kShowLocal - 1]);
  if (!ansi) return {kAnsi, "not Y or N"};
  if (!rip) return {kRip, "not Y or N"};
  if (!local) return {kShowLocal, "not Y or N"};
  file.ansi = *ansi;
  file.rip = *rip;
  file.showLocal = *local;
  return {};
}

BbsDevProblem ReadAccount(const std::vector<std::string_view>& lines, BbsDevFile& file) {
  std::string alias(lines[kAlias - 1]);
  TrimSpaces(alias);
  if (alias.empty()) return {kAlias, "the user's alias is empty"};
  // The emptiness test above works on the trimmed text, so an alias of blanks alone is refused
  // before it is converted.
  file.alias = BbsDevAlias(alias);
  // The key is kept byte for byte, without trimming or change of case. A long one is refused
  // instead of cut, since two keys could become equal once cut.
  file.key = std::string(lines[kKey - 1]);
  if (file.key.empty()) return {kKey, "the user's key is empty"};
  if (file.key.size() > kKeyLength)
    return {kKey, "the user's key is longer than " + std::to_string(kKeyLength) + " bytes"};
  const std::string access = Lower(lines[kAccess - 1]);
  // The level stays text in lower case, so "SysOp" is stored as "sysop" and a number as its
  // digits.
  if (access != "sysop" && access != "cosysop" && !Decimal(access, std::numeric_limits<int64_t>::max() / 10))
    return {kAccess, "not an access level (a number, sysop or cosysop)"};
  file.accessLevel = access;
  const auto node = Decimal(lines[kNode - 1], 65535);
  if (!node) return {kNode, "not a node number"};
  file.node = *node;
  return {};
}

[[noreturn]] void Malformed(const DoorSession& session, const std::string& path, const BbsDevProblem& problem) {
  FatalError(session, 5, path + ", line " + std::to_string(problem.line) + ": " + problem.what);
}

// The caller's charset as line 12 names it. A name the door has no form for
// is taken as code page 437, and the run's log line says so.
void UseCharsetLine(SessionState& caller, std::string_view name) {
  if (name.empty()) return;  // the door's probe decides
  const std::string n = Lower(name);
  if (n == "utf-8" || n == "utf8") {
    caller.callerCharset = kCharsetUtf8;
    return;
  }
  // Set before the name is compared, so an unknown name gets the same charset and differs only in
  // the note.
  caller.callerCharset = kCharsetCp437;
  if (n != "ibm437" && n != "cp437" && n != "437") NoteRunDetail("charset", platform::Utf8ToCp437Name(name) + " taken as cp437");
}

// Carries out the connection type. A descriptor from the file is handed over only if standard I/O
// has not been chosen already.
void UseComm(DoorSession& session, const BbsDevFile& file, const std::string& path) {
  switch (file.comm) {
    case BbsDevFile::Comm::kLocal:
      session.startup.dropFileSaysLocal = true;
      break;
    case BbsDevFile::Comm::kStdio:
      UseStandardIo(session);
      Display.localMode = false;
      break;
    case BbsDevFile::Comm::kSocket:
      Display.localMode = false;
      // /V anywhere on the line puts the caller on standard I/O instead.
      if (CurrentHandOver(session) != HandOverKind::kStandardIo)
        SetHandOver(session, HandOverKind::kSocket, file.socket, path);
      break;
  }
}

void UseTime(SessionState& caller, const StartupState& startup, const BbsDevFile& file) {
  if (!file.logoffGiven) {
    // No logoff time: the game's own limit of 90 minutes, under /Z's cap.
    SetTimeAllowed(caller, startup, 90 + 2);
    return;
  }
  // Rounds down to whole minutes: 3599 seconds give 59, and less than a minute gives 0. The limit
  // keeps a distant logoff time from wrapping in the 16-bit cast.
  const int64_t minutes = std::min<int64_t>(file.secondsLeft / 60, std::numeric_limits<int16_t>::max());
  SetTimeAllowed(caller, startup, static_cast<int16_t>(minutes));
}

}  // namespace

// Converts before cutting, because a cut in UTF-8 could split a character; in code page 437 each
// character is one byte.
std::string BbsDevAlias(std::string_view utf8) { return CutTo(platform::Utf8ToCp437Name(utf8), kNameField); }

// The current time is passed in, so the result depends on the arguments alone. On a fault the
// record may be partly filled: the steps run in the order below, and those before the fault have
// already stored their values.
BbsDevProblem ParseBbsDev(std::string_view bytes, int64_t nowUtc, BbsDevFile& file) {
  std::vector<std::string_view> lines;
  if (BbsDevProblem p = SplitLines(bytes, lines); p.line != 0) return p;
  // The version comes before the other fields, so a file of another major version is reported as
  // such and not by a field that differs.
  if (BbsDevProblem p = ReadVersion(lines[kVersion - 1], file); p.line != 0) return p;
  if (BbsDevProblem p = ReadComm(lines[kCommType - 1], lines[kCommParameter - 1], file); p.line != 0) return p;
  if (BbsDevProblem p = ReadAccount(lines, file); p.line != 0) return p;
  if (BbsDevProblem p = ReadScreen(lines[kWidth - 1], lines[kHeight - 1], file); p.line != 0) return p;
  if (BbsDevProblem p = ReadFlags(lines, file); p.line != 0) return p;
  if (BbsDevProblem p = ReadLogoff(lines[kLogoff - 1], nowUtc, file); p.line != 0) return p;
  // These lines are taken as they stand, without a check. They are copied because the views point
  // into the caller's bytes.
  file.charset = std::string(lines[kCharsetLine - 1]);
  file.language = std::string(lines[kLanguage - 1]);
  file.software = std::string(lines[kSoftware - 1]);
  file.board = std::string(lines[kBoard - 1]);
  file.sysopAlias = std::string(lines[kSysopAlias - 1]);
  return {};
}

std::string BbsDevVariable() { return platform::GetEnv(kBbsDevVariable); }

void ReadBbsDevDropFile(DoorSession& session, const std::string& path) {
  SessionState& caller = session.caller;
  StartupState& startup = session.startup;
  // A second drop file in the same run is an error; the flag is set before the file is opened, so
  // a failed one counts too.
  if (startup.dropFileSeen) FatalError(session, 7, "");
  startup.dropFileSeen = true;
  // A missing path or a directory ends with error 4, a file that is there but cannot be opened
  // with error 5.
  if (!platform::PathExists(path) || platform::IsDirectory(path)) FatalError(session, 4, path);
  if (!FileExists(path, true)) FatalError(session, 5, path);  // the BBS may link its drop file
  NoteDropFile(path);
  const std::string bytes = ReadDropFileBytes(session, path);
  BbsDevFile file;
  // The fault is kept for a moment instead of ending the run here, since the output may first have
  // to be switched for a stdio caller.
  const BbsDevProblem problem = ParseBbsDev(bytes, platform::UtcSeconds(), file);
  // A stdio door's report must not reach the caller's line.
  if (problem.line > kCommType && file.comm == BbsDevFile::Comm::kStdio) UseStandardIo(session);
  if (problem.line != 0) Malformed(session, path, problem);
  // From here on the file is known to be well formed, so the session is changed only after all its
  // checked lines have passed.
  caller.bbsDev = {true, file};
  UseComm(session, file, path);
  caller.userName = file.alias;
  caller.userNameKnown = true;
  Display.pageLength = static_cast<uint8_t>(file.height);
  UseTime(caller, startup, file);
  UseCharsetLine(caller, file.charset);
}

void EndCallIfScreenTooSmall(const SessionState& caller) {
  const BbsDevCaller& bbsDev = caller.bbsDev;
  // Callers who came without this drop file pass, as their screen size is not known from it. A
  // screen of 80 x 24 is enough; 79 x 24 ends the call.
  if (!bbsDev.read || (bbsDev.file.width >= kGameColumns && bbsDev.file.height >= kGameRows)) return;
  const std::string line = "Vantorum needs a screen of at least 80 x 24 characters; yours has " +
                           std::to_string(bbsDev.file.width) + " x " + std::to_string(bbsDev.file.height) + ".";
  DoorWrite(line, true);
  // The output is flushed before the program ends, so that the caller can still read the reason.
  DoorFlushOutput();
  NoteRunEnd("screen " + std::to_string(bbsDev.file.width) + "x" + std::to_string(bbsDev.file.height));
  EndProgram(0);
}
