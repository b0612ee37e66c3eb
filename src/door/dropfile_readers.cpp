#include "door/dropfile_readers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "door/door_session.h"
#include "door/serial.h"
#include "door/session.h"
#include "door/startup.h"
#include "platform/files.h"
#include "runtime/exit.h"
#include "runtime/shared_files.h"
#include "runtime/strings.h"

namespace {

using Unit = TextLayout::Unit;
using Sign = TextLayout::LocalSign;

constexpr size_t kNameLength = 39;
constexpr size_t kLineLength = 255;
// Drop files are small; what lies beyond this is never looked at.
constexpr int64_t kMaxDropFileBytes = 1 << 20;
constexpr uint8_t kCtrlZ = 0x1A;

// PCBOARD.SYS of PCBoard 14.x and 15.0.
constexpr size_t kPcbKeptBytes = 9;
constexpr size_t kPcbName = 84, kPcbNameLength = 25;
constexpr size_t kPcbMinutes = 109;
constexpr size_t kPcbPort = 125;
// LASTUSER.DAT of Opus 1.12.
constexpr size_t kOpusFullName = 0, kOpusFullNameLength = 36;
constexpr size_t kOpusAlias = 104, kOpusAliasLength = 32;
constexpr size_t kOpusScreenLength = 173;
constexpr size_t kOpusRemote = 1024;
constexpr size_t kOpusPort = 1026;
constexpr size_t kOpusMinutes = 1030;
// PCBOARD.SYS of PCBoard 12.x and AUNTIE.SYS.
constexpr size_t kOldLocal = 10;
constexpr size_t kOldName = 14, kOldNameLength = 25;
constexpr size_t kOldSeconds = 76;

// DOOR32.SYS.
constexpr int kDoor32CommType = 1, kDoor32Handle = 2, kDoor32RealName = 6, kDoor32Alias = 7,
              kDoor32Minutes = 9;

[[noreturn]] void CannotRead(const DoorSession& session, const std::string& fullName) {
  FatalError(session, 5, fullName);
}

}  // namespace

std::string ReadDropFileBytes(const DoorSession& session, const std::string& fullName) {
  SharedFile file(fullName);
  file.followLinks = true;  // the BBS's own file, which it may link
  if (OpenShared(file, 1, kReadDenyNone, kOpenExisting) != 0) CannotRead(session, fullName);
  int64_t size = 0;
  std::string bytes;
  bool ok = platform::FileSize(file.fd, size) == 0;
  if (ok) {
    bytes.resize(static_cast<size_t>(std::min(size, kMaxDropFileBytes)));
    ok = bytes.empty() || platform::ReadAt(file.fd, 0, bytes.data(), bytes.size()) == 0;
  }
  platform::CloseFile(file.fd);
  file.fd = -1;
  if (!ok) CannotRead(session, fullName);
  return bytes;
}

namespace {

// Line n of the text: lines end in CR LF, a lone CR or a lone LF; Ctrl-Z ends
// the file; each line is at most 255 characters (the rest of a longer line is
// skipped).
std::string LineOf(const std::string& text, int n) {
  size_t pos = 0;
  for (int line = 1; pos < text.size(); ++line) {
    size_t end = pos;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n' &&
           static_cast<uint8_t>(text[end]) != kCtrlZ)
      ++end;
    if (line == n) return text.substr(pos, std::min(end - pos, kLineLength));
    if (end >= text.size() || static_cast<uint8_t>(text[end]) == kCtrlZ) break;
    pos = end + 1;
    if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  }
  return {};
}

std::string Trimmed(std::string s) {
  TrimSpaces(s);
  return s;
}

// A decimal number: an integer or one with a decimal point (an exponent is
// accepted too, as the number reader of the design's language takes it).
std::optional<double> ParseNumber(const std::string& text) {
  size_t i = 0, n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    size_t expDigits = 0;
    while (j < n && text[j] >= '0' && text[j] <= '9') ++j, ++expDigits;
    if (expDigits == 0) return std::nullopt;
    i = j;
  }
  if (i != n) return std::nullopt;
  double v = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<int64_t> ParseInteger(const std::string& text) {
  size_t i = 0, n = text.size();
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == n) return std::nullopt;
  int64_t v = 0;
  for (; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    v = v * 10 + (text[i] - '0');
    if (v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  }
  return negative ? -v : v;
}

// Minutes as the 16-bit value the time rules take; a drop file's absurd
// number is held at the ends of that range instead of wrapping.
int16_t ClampMinutes(double minutes) {
  double t = std::trunc(minutes);
  t = std::clamp(t, -32768.0, 32767.0);
  return static_cast<int16_t>(t);
}

// A page-length value kept in 8 bits; above 24 it loses one row.
uint8_t PageLengthFrom(int64_t value) {
  uint8_t v = static_cast<uint8_t>(static_cast<uint64_t>(value) & 0xFF);
  return v > 24 ? static_cast<uint8_t>(v - 1) : v;
}

// The port rule of the text and binary layouts: COM1 to COM4, IRQ 3 for the
// even ones.
void UsePort(SessionState& caller, int com) {
  Display.localMode = false;
  caller.portIndex = static_cast<int16_t>(com - 1);
  if (com == 2 || com == 4) caller.irq = 3;
}

// A name field of a binary file: cut at the first NUL, or without a NUL
// trimmed of blanks at both ends.
std::string BinaryName(const std::string& bytes, size_t offset, size_t length) {
  std::string s = bytes.substr(offset, length);
  size_t nul = s.find('\0');
  if (nul != std::string::npos) return s.substr(0, nul);
  return Trimmed(s);
}

int16_t Int16At(const std::string& bytes, size_t offset) {
  const auto v = static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) | (static_cast<uint8_t>(bytes[offset + 1]) << 8));
  return static_cast<int16_t>(v);
}

uint8_t ByteAt(const std::string& bytes, size_t offset) { return static_cast<uint8_t>(bytes[offset]); }

void SetUserName(SessionState& caller, std::string_view name) {
  caller.userName = CutTo(name, kNameLength);
  caller.userNameKnown = true;
}

void SetCallerDetail(SessionState& caller, std::string_view detail) {
  caller.callerDetail = CutTo(detail, kNameLength);
  caller.callerDetailKnown = true;
}

// The minutes of a line, or FatalError 5 naming the file.
int16_t MinutesFromLine(const DoorSession& session, const std::string& fullName, const std::string& text, int line, Unit unit) {
  auto number = ParseNumber(Trimmed(LineOf(text, line)));
  if (!number) CannotRead(session, fullName);
  return ClampMinutes(unit == Unit::kSeconds ? *number / 60.0 : *number);
}

bool SaysLocal(const std::string& line, Sign sign) {
  switch (sign) {
    case Sign::kNone:
      return false;
    case Sign::kBeginsWithZero:
      return line.starts_with('0');
    case Sign::kTrimmedBeginsWithZero:
      return Trimmed(line).starts_with('0');
    case Sign::kSaysLocal:
      return line.find("LOCAL") != std::string::npos;
  }
  return false;
}

// The extra rules of a layout: a surname after the name, a line that may say
// the call is local, the caller detail.
void ApplyExtraRules(SessionState& caller, StartupState& startup, const TextLayout& layout, const std::string& text) {
  if (layout.surnameLine != 0) SetUserName(caller, caller.userName.str() + " " + LineOf(text, layout.surnameLine));
  if (layout.localLine != 0 && SaysLocal(LineOf(text, layout.localLine), layout.localSign))
    startup.dropFileSaysLocal = true;
  if (layout.detailLines[0] == 0) return;
  std::string detail = layout.detailNumbered ? "#" : "";
  for (size_t i = 0; i < layout.detailLines.size() && layout.detailLines[i] != 0; ++i)
    detail.append(i == 0 ? "" : " ").append(LineOf(text, layout.detailLines[i]));
  SetCallerDetail(caller, detail);
}

// Word k (k >= 2) of a GTUSER.BBS line, as the design takes it apart: k - 1
// times drop everything up to the first blank and the blanks after it, then
// cut at the next blank. A line with fewer words gives its last word again.
std::string GtWord(std::string line, int k) {
  for (int i = 1; i < k; ++i) {
    size_t blank = line.find(' ');
    if (blank == std::string::npos) break;
    size_t next = line.find_first_not_of(' ', blank + 1);
    line.erase(0, next == std::string::npos ? line.size() : next);
  }
  size_t blank = line.find(' ');
  return blank == std::string::npos ? line : line.substr(0, blank);
}

// The first line of the long DOOR.SYS: "COM", the port number, ":" ("COM1:",
// "COM0:" for a local call).
bool NamesPort(std::string_view line) {
  if (line.size() < 5 || line.substr(0, 3) != "COM") return false;
  size_t i = 3;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
  return i > 3 && i < line.size() && line[i] == ':';
}

// The port of the drop file counts only when none of /C, /I and /L came earlier.
bool PortOrLocalEarlier(const StartupState& startup) { return startup.cSeen || startup.iSeen || startup.lSeen; }

}  // namespace

std::string DropFileLine(const std::string& text, int n) { return LineOf(text, n); }

void ReadTextDropFile(DoorSession& session, const TextLayout& given, const std::string& fullName) {
  SessionState& caller = session.caller;
  StartupState& startup = session.startup;
  const std::string text = ReadDropFileBytes(session, fullName);
  // The standard 52-line DOOR.SYS under /D: read as the short form, its port
  // line would give every caller the name "COM1:" and the node number as
  // minutes.
  const TextLayout& layout =
      given.whenLine1NamesPort && NamesPort(LineOf(text, 1)) ? *given.whenLine1NamesPort : given;
  SetUserName(caller, LineOf(text, layout.nameLine));
  SetTimeAllowed(caller, startup, MinutesFromLine(session, fullName, text, layout.timeLine, layout.unit));
  if (layout.pageLine != 0) {
    auto value = ParseInteger(Trimmed(LineOf(text, layout.pageLine)));
    if (!value) CannotRead(session, fullName);
    Display.pageLength = PageLengthFrom(*value);
  }
  if (!PortOrLocalEarlier(startup)) {
    std::string port = LineOf(text, layout.portLine);
    if (static_cast<size_t>(layout.portColumn) <= port.size()) {
      char c = port[static_cast<size_t>(layout.portColumn - 1)];
      if (c == '0') startup.dropFileSaysLocal = true;
      if (c >= '1' && c <= '4') UsePort(caller, c - '0');
    }
  }
  ApplyExtraRules(caller, startup, layout, text);
}

void ReadPcboardSys(DoorSession& session, const std::string& fullName) {
  SessionState& caller = session.caller;
  StartupState& startup = session.startup;
  caller.dropFilePath = fullName;
  std::string bytes = ReadDropFileBytes(session, fullName);
  if (bytes.size() <= kPcbPort) CannotRead(session, fullName);
  if (!startup.nSeen) SetUserName(caller, BinaryName(bytes, kPcbName, kPcbNameLength));
  caller.userNameKnown = true;
  SetTimeAllowed(caller, startup, Int16At(bytes, kPcbMinutes));
  if (!PortOrLocalEarlier(startup)) {
    uint8_t port = ByteAt(bytes, kPcbPort);
    if (port == 0 || port == '0' || port == 'L') startup.dropFileSaysLocal = true;
    if (port >= 1 && port <= 4) UsePort(caller, port);
    if (port >= '1' && port <= '4') UsePort(caller, port - '0');
  }
  caller.pcboardSysMode = true;
}

void ReadLastUserDat(DoorSession& session, const std::string& fullName) {
  SessionState& caller = session.caller;
  StartupState& startup = session.startup;
  caller.dropFilePath = fullName;
  std::string bytes = ReadDropFileBytes(session, fullName);
  if (bytes.size() < kOpusMinutes + 2) CannotRead(session, fullName);
  if (!startup.nSeen) SetUserName(caller, BinaryName(bytes, kOpusAlias, kOpusAliasLength));
  caller.userNameKnown = true;
  SetTimeAllowed(caller, startup, Int16At(bytes, kOpusMinutes));
  Display.pageLength = PageLengthFrom(ByteAt(bytes, kOpusScreenLength) + 2);
  if (!PortOrLocalEarlier(startup)) {
    if (ByteAt(bytes, kOpusRemote) == 0) {
      startup.dropFileSaysLocal = true;
    } else {
      uint8_t index = ByteAt(bytes, kOpusPort);
      Display.localMode = false;
      caller.portIndex = index;
      if (index == 1 || index == 3) caller.irq = 3;
    }
  }
  std::string fullNameField = BinaryName(bytes, kOpusFullName, kOpusFullNameLength);
  if (!fullNameField.empty()) {
    if (caller.userName.empty())
      SetUserName(caller, fullNameField);
    else
      SetCallerDetail(caller, fullNameField);
  }
}

double MbfToDouble(const uint8_t b[4]) {
  if (b[3] == 0) return 0.0;
  uint32_t mantissa = (static_cast<uint32_t>(b[2] | 0x80) << 16) | (static_cast<uint32_t>(b[1]) << 8) | b[0];
  double v = std::ldexp(static_cast<double>(mantissa), static_cast<int>(b[3]) - 152);
  return (b[2] & 0x80) ? -v : v;
}

void ReadOldPcboardSys(DoorSession& session, const std::string& fullName) {
  SessionState& caller = session.caller;
  StartupState& startup = session.startup;
  std::string bytes = ReadDropFileBytes(session, fullName);
  if (bytes.size() < kOldSeconds + 4) CannotRead(session, fullName);
  std::string name = bytes.substr(kOldName, kOldNameLength);
  size_t nul = name.find('\0');
  SetUserName(caller, nul != std::string::npos && nul >= 1 ? name.substr(0, nul) : Trimmed(name));
  uint8_t mbf[4];
  for (int i = 0; i < 4; ++i) mbf[i] = ByteAt(bytes, kOldSeconds + i);
  SetTimeAllowed(caller, startup, ClampMinutes(MbfToDouble(mbf) / 60.0));
  if (!PortOrLocalEarlier(startup) && bytes[kOldLocal] == 'L') startup.dropFileSaysLocal = true;
}

void ReadGtUserBbs(DoorSession& session, const std::string& fullName) {
  SessionState& caller = session.caller;
  StartupState& startup = session.startup;
  std::string line = LineOf(ReadDropFileBytes(session, fullName), 1);
  std::string first = GtWord(line, 2), last = GtWord(line, 3);
  SetUserName(caller, last == ";" ? first : first + " " + last);
  auto minutes = ParseNumber(GtWord(line, 8));
  if (!minutes) CannotRead(session, fullName);
  SetTimeAllowed(caller, startup, ClampMinutes(*minutes));
  if (GtWord(line, 5).find("LOCAL") != std::string::npos) {
    startup.dropFileSaysLocal = true;
  } else {
    Display.localMode = false;
    if (!(startup.cSeen || startup.iSeen)) caller.portIndex = 0;
  }
}

// DOOR32.SYS, the drop file of today's BBS packages: comm type (0 local,
// 1 serial, 2 telnet), the handle of the connection the door inherited, the
// caller's real name and alias, and the minutes left.
void ReadDoor32Sys(DoorSession& session, const std::string& fullName) {
  SessionState& caller = session.caller;
  StartupState& startup = session.startup;
  const std::string text = ReadDropFileBytes(session, fullName);
  auto commType = ParseInteger(Trimmed(LineOf(text, kDoor32CommType)));
  if (!commType || *commType < 0 || *commType > 2) CannotRead(session, fullName);
  std::string realName = LineOf(text, kDoor32RealName);
  std::string alias = LineOf(text, kDoor32Alias);
  if (Trimmed(alias).empty()) {
    SetUserName(caller, realName);
  } else {
    SetUserName(caller, alias);
    if (!Trimmed(realName).empty()) SetCallerDetail(caller, realName);
  }
  SetTimeAllowed(caller, startup, MinutesFromLine(session, fullName, text, kDoor32Minutes, Unit::kMinutes));
  if (*commType == 0) {
    startup.dropFileSaysLocal = true;
    return;
  }
  auto handle = ParseInteger(Trimmed(LineOf(text, kDoor32Handle)));
  // The handle is checked when the line is opened: /V anywhere on the command
  // line puts the caller on standard I/O instead.
  int fd = handle && *handle >= 0 && *handle <= std::numeric_limits<int>::max() ? static_cast<int>(*handle) : -1;
  Display.localMode = false;
  if (CurrentHandOver(session) != HandOverKind::kStandardIo)
    SetHandOver(session, *commType == 2 ? HandOverKind::kSocket : HandOverKind::kSerialHandle, fd, fullName);
}

void RewritePcboardSysAfterLostCall(const SessionState& caller) {
  if (Display.localMode || !caller.carrierLost || !caller.pcboardSysMode) return;
  const std::string name = caller.dropFilePath.str();
  std::string bytes;
  {
    SharedFile file(name);
    file.followLinks = true;
    if (OpenShared(file, 1, kReadDenyNone, kOpenExisting) != 0) IoErrorStop(103, name);
    int64_t size = 0;
    int error = platform::FileSize(file.fd, size);
    if (error == 0) {
      bytes.resize(static_cast<size_t>(size));
      if (!bytes.empty()) error = platform::ReadAt(file.fd, 0, bytes.data(), bytes.size());
    }
    if (error != 0) IoErrorStop(error, name);
    CloseShared(file);
  }
  for (size_t i = kPcbKeptBytes; i < bytes.size(); ++i) bytes[i] = ' ';
  SharedFile out(name);
  out.followLinks = true;
  if (OpenShared(out, 1, kWriteDenyAll, kOpenCreate) != 0) IoErrorStop(103, name);
  int error = bytes.empty() ? 0 : platform::WriteAt(out.fd, 0, bytes.data(), bytes.size());
  if (error != 0) IoErrorStop(error, name);
  CloseShared(out);
}
