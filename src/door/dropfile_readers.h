// The drop-file readers: one per layout a BBS writes, each taking from its file
// the caller's name, the time left, the screen length, the port (or local
// operation) and a second piece of caller information for the status line.
//
// Readers run when their switch is processed on the command line; what they
// do depends on which switches came before them (the start-up flags).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct SessionState;
struct StartupState;

// The text layouts, keyed by switch letter ('2', '4', '5', '6', 'D', 'S',
// 'F', 'M', 'G', 'W', 'H', 'R').
struct TextLayout {
  enum class Unit : uint8_t { kMinutes, kSeconds };
  enum class Rule : uint8_t { kNone, kR, kJ, kC, kS, kL28, kL2 };
  char letter;
  const char* fileName;
  int nameLine;
  int timeLine;
  Unit unit;
  int pageLine;  // 0: none
  int portLine;
  int portColumn;
  Rule rule;
};
const TextLayout* FindTextLayout(char letter);

// The whole drop file (up to a limit far above any drop file's size), opened
// read only, deny none; a failure is FatalError 5.
std::string ReadDropFileBytes(const std::string& fullName);

// Line n (1-based) of the text drop file last located by a reader; lines
// beyond the end read as empty. A read error is FatalError 5.
std::string ReadDropLine(int n);
// Names the text file ReadDropLine reads.
void SetDropLineFile(const std::string& fullName);

// Each reader fills the caller's session from the file's full name, found by
// LocateDropFile; what it does may depend on the switches that came before
// it, and it notes in the start-up state whether the file says the call is
// local.
void ReadTextDropFile(SessionState& caller, StartupState& startup, char letter, const std::string& fullName);
// The text reader of one layout, as the drop-file table takes it.
template <char Letter>
void ReadTextLayout(SessionState& caller, StartupState& startup, const std::string& fullName) {
  ReadTextDropFile(caller, startup, Letter, fullName);
}
void ReadPcboardSys(SessionState& caller, StartupState& startup, const std::string& fullName);     // /P
void ReadLastUserDat(SessionState& caller, StartupState& startup, const std::string& fullName);    // /O
void ReadOldPcboardSys(SessionState& caller, StartupState& startup, const std::string& fullName);  // /1 and /7
void ReadGtUserBbs(SessionState& caller, StartupState& startup, const std::string& fullName);      // /0
void ReadDoor32Sys(SessionState& caller, StartupState& startup, const std::string& fullName);      // /T

// A single-precision number in Microsoft Binary Format (three mantissa bytes,
// least significant first, sign in bit 7 of the third; then the exponent).
double MbfToDouble(const uint8_t bytes[4]);

// The drop-file exit handler: after a remote /P call that lost its carrier,
// PCBOARD.SYS keeps its first 9 bytes and gets blanks everywhere after them.
void RewritePcboardSysAfterLostCall(const SessionState& caller);
