// The drop-file readers: one per layout a BBS writes, each taking from its file
// the caller's name, the time left, the screen length, the port (or local
// operation) and a second piece of caller information for the status line.
//
// Readers run when their switch is processed on the command line; what they
// do depends on which switches came before them (the start-up flags).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct DoorSession;
struct SessionState;

// Which lines of a text drop file hold what (lines numbered from 1).
struct TextLayout {
  enum class Unit : uint8_t { kMinutes, kSeconds };
  // How a line says the call is local.
  enum class LocalSign : uint8_t {
    kNone,
    kBeginsWithZero,         // the line begins with "0"
    kTrimmedBeginsWithZero,  // the line, blanks removed at both ends, begins with "0"
    kSaysLocal,              // the line contains "LOCAL" (upper case)
  };
  int nameLine = 0;
  int timeLine = 0;
  Unit unit = Unit::kMinutes;
  int pageLine = 0;  // 0: the file gives no page length
  int portLine = 0;
  int portColumn = 0;
  // The extra rules of some layouts, applied after the fields above.
  int surnameLine = 0;  // appended to the name after a blank (0: none)
  int localLine = 0;    // a line that may say the call is local, as localSign tells
  LocalSign localSign = LocalSign::kNone;
  // The second piece of caller information: these lines joined by a blank,
  // after a "#" when numbered (the first is a record number); 0: no line.
  std::array<int, 2> detailLines{};
  bool detailNumbered = false;
  // The layout the file is read as instead when its first line names a port
  // ("COM1:"): one name, two layouts, and BBS packages write either.
  const TextLayout* whenLine1NamesPort = nullptr;
};

// The whole drop file (up to a limit far above any drop file's size), opened
// read only, deny none; a failure is FatalError 5.
std::string ReadDropFileBytes(const DoorSession& session, const std::string& fullName);

// Line n (1-based) of a text drop file's bytes; lines end in CR LF, a lone CR
// or a lone LF, Ctrl-Z ends the text, and lines beyond the end read as empty.
std::string DropFileLine(const std::string& text, int n);

// Each reader fills the caller's session from the file's full name, found by
// LocateDropFile; what it does may depend on the switches that came before
// it (the session's start-up state), where it notes too whether the file says
// the call is local. A file it cannot take is FatalError 5.
void ReadTextDropFile(DoorSession& session, const TextLayout& layout, const std::string& fullName);
void ReadPcboardSys(DoorSession& session, const std::string& fullName);     // /P
void ReadLastUserDat(DoorSession& session, const std::string& fullName);    // /O
void ReadOldPcboardSys(DoorSession& session, const std::string& fullName);  // /1 and /7
void ReadGtUserBbs(DoorSession& session, const std::string& fullName);      // /0
void ReadDoor32Sys(DoorSession& session, const std::string& fullName);      // /T

// A single-precision number in Microsoft Binary Format (three mantissa bytes,
// least significant first, sign in bit 7 of the third; then the exponent).
double MbfToDouble(const uint8_t bytes[4]);

// The drop-file exit handler: after a remote /P call that lost its carrier,
// PCBOARD.SYS keeps its first 9 bytes and gets blanks everywhere after them.
void RewritePcboardSysAfterLostCall(const SessionState& caller);
