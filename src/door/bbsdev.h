// BBSDEV.DRP 1.0, the drop file of today's BBS packages (ENiGMA 1/2,
// Synchronet, ANetBBS, BinktermPHP): 19 lines of UTF-8, found through the
// BBSDEV_DRP environment variable or named with --bbsdev=PATH. Besides what
// every drop file gives (name, time, screen, connection) it names the account
// behind the caller (a key that stays when the alias changes), the board and
// the caller's charset.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct DoorSession;
struct SessionState;

inline constexpr const char* kBbsDevVariable = "BBSDEV_DRP";

// What BBSDEV.DRP says, as read. Texts are UTF-8 as in the file, except where
// said otherwise.
struct BbsDevFile {
  enum class Comm : uint8_t { kLocal, kStdio, kSocket };
  int minor = 0;
  Comm comm = Comm::kLocal;
  int socket = -1;         // line 3 with comm type socket
  std::string alias;       // line 4, code page 437 (see BbsDevAlias)
  std::string key;         // line 5: stays with the account for its life
  int width = 80, height = 24;  // lines 6 and 7 (a height above 255 is 255)
  bool ansi = true, rip = false;
  bool logoffGiven = false;
  int64_t secondsLeft = 0;  // line 11: until the logoff time
  std::string charset;      // line 12, an IANA name
  std::string language;     // line 13
  std::string software;     // line 14
  std::string board;        // line 15
  std::string sysopAlias;   // line 16
  std::string accessLevel;  // line 17: a number, "sysop" or "cosysop"
  int64_t node = 0;         // line 18
  bool showLocal = true;    // line 19
};

// The first fault of a file: the line it lies on and what is wrong there, in
// words of this program (never bytes of the file).
struct BbsDevProblem {
  int line = 0;  // 0: none
  std::string what;
};

// Reads the file's bytes; `nowUtc` is the time (seconds since 1970, UTC) the
// logoff time is measured from. A fault fills `problem`; what was read before
// it stays in `file`.
BbsDevProblem ParseBbsDev(std::string_view bytes, int64_t nowUtc, BbsDevFile& file);

// The alias as the game stores names: code page 437, a character without a
// place in line input's set becoming '?', cut to the name field by whole
// characters.
std::string BbsDevAlias(std::string_view utf8);

// The value of BBSDEV_DRP ("" when unset).
std::string BbsDevVariable();

// Reads the file named by --bbsdev or BBSDEV_DRP into the caller's session,
// as a drop-file switch standing before the first argument: 4 when no such
// file, 5 when it cannot be read or is malformed (the message names the line).
void ReadBbsDevDropFile(DoorSession& session, const std::string& path);

// What the file said, kept in the caller's session for the lobby (the
// account's key, the board) and the end of start-up (the screen size); `read`
// is false without one.
struct BbsDevCaller {
  bool read = false;
  BbsDevFile file;
};

// The end of start-up for a BBSDEV.DRP caller whose screen is smaller than
// the game's: a plain ASCII line saying so, and the end of the call.
void EndCallIfScreenTooSmall(const SessionState& caller);
