// Door start-up: the command line written by the BBS, the time rules, and
// FatalError, the one way start-up problems end the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct DoorSession;
struct SessionState;

// Flags and values that only start-up reads (DoorSession::startup). The
// drop-file readers look at them too (which options came earlier on the line, whether the file said the
// call is local).
struct StartupState {
  bool cSeen = false, iSeen = false, lSeen = false, nSeen = false, ySeen = false, zSeen = false;
  bool aSeen = false, bSeen = false, qSeen = false, xSeen = false;
  bool vSeen = false;  // /V: the caller is on standard input and output
  bool charsetSeen = false;  // --charset
  bool rawSeen = false;      // --raw
  bool bbsDevOptionSeen = false;  // --bbsdev, whose file was read before the first argument
  bool dropFileSeen = false;  // shared by every drop-file switch
  bool dropFileSaysLocal = false;
  // Accepted and kept, with no further effect.
  int32_t aValue = 10;
  int32_t xValue = 0;
  std::string yPath;
  std::vector<std::string> aArguments;  // arguments beginning with A
};

// Reads the command line (the arguments after the program name) into the
// session and opens the caller's connection. Returns only when all went
// well; every problem ends the program through FatalError.
void DoorStartup(DoorSession& session, const std::vector<std::string>& arguments);

// Everything DoorStartup does before it opens the connection: the command
// line read into the session, the /L check, local or remote, the port
// tables, the time left.
void ReadCommandLine(DoorSession& session, const std::vector<std::string>& arguments);

// Applies the time rules (the /Z cap among them) to a time limit in minutes
// and marks the caller's time known.
void SetTimeAllowed(SessionState& caller, const StartupState& startup, int16_t minutes);

// Reports a start-up problem on the local screen, appends it to the error log
// and ends the program with exit code 255. `text` is the file name, directory,
// product or address that some messages embed.
// In a stdio door the report goes to standard error.
[[noreturn]] void FatalError(const DoorSession& session, uint8_t code, std::string_view text);

// The message line of a FatalError code; empty for codes without one.
std::string FatalErrorMessage(uint8_t code, std::string_view text);

// The port tables of the serial line.
uint16_t PortBaseAddress(int portIndex);  // 0 for ports without a table entry
