// Drop files: locating the file a drop-file switch names, and the dispatch
// from switch letter to the reader of that layout.
#pragma once

#include <string>
#include <string_view>

struct SessionState;
struct StartupState;

// Reads what a drop file holds into the caller's session, given its full name.
using DropFileReader = void (*)(SessionState& caller, StartupState& startup, const std::string& fullName);

struct DropFileKind {
  char letter;                 // the switch letter, upper case
  const char* fileName;        // the name the BBS writes; nullptr: no file
  const char* unsupported;     // product text for "file format not supported yet"
  DropFileReader reader;       // nullptr: the file is located but not read
};

// The kind for a switch letter (upper case), or nullptr when the letter is
// not a drop-file switch.
const DropFileKind* FindDropFileKind(char letter);

// Installs the reader of a layout (letters without a file are left alone).
// Kept for the tests, which find a drop file without reading it.
void SetDropFileReader(char letter, DropFileReader reader);

// Handles a drop-file switch: the duplicate rule, the file name (with the
// number forms of /O and /R), locating the file and calling its reader.
void ReadDropFile(SessionState& caller, StartupState& startup, const DropFileKind& kind, std::string_view argument);

// Resolves the drop file's full name from the argument's directory part.
// Ends the program through FatalError: 7 when a drop-file switch was already
// processed, 9 when the directory is not valid, 4 when the file is not found.
// A file whose name differs only in case counts as found.
std::string LocateDropFile(StartupState& startup, std::string_view argument, const std::string& fileName);

// Registers the exit handler of the drop files (before DoorStartup runs); it
// looks at the caller's session as it stands at the end of the program.
void RegisterDropFileExitHandler(const SessionState& caller);
