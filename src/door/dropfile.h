// Drop files: the layouts a BBS writes, one named row per kind; locating the
// file a drop-file switch names, and reading it by its layout.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "door/dropfile_readers.h"

struct DoorSession;
struct SessionState;

// Every drop-file switch, by the BBS product (or the file) it stands for. The
// table of layouts in dropfile.cpp holds one row per kind, in this order; a
// kind without its row does not compile.
enum class DropFileKind : uint8_t {
  kGtUser,         // /0 GTUSER.BBS
  kPcboard12,      // /1 PCBoard 12.x
  kTwoAm,          // /2 2 A.M. BBS
  kOpus113,        // /3 not read
  kChainTxt,       // /4 CHAIN.TXT
  kRyBbs,          // /5
  kSfDoors,        // /6 SFDOORS.DAT
  kAuntie,         // /7 the layout of /1
  kSapphire,       // /8 not read
  kNoDropFile,     // /9
  kDoorSys,        // /D the short DOOR.SYS
  kDoorSysLong,    // /S the standard 52-line DOOR.SYS
  kGenesis,        // /G CALLINFO.BBS
  kCallInfo,       // /W CALLINFO.BBS, second layout
  kPhoenix,        // /H INFO.TXT
  kModuleX,        // /M NUMBER.TXT
  kForum,          // /F USERINFO.TXT
  kOpus112,        // /O LASTUSER.DAT
  kPcboard14,      // /P PCBoard 14.x, 15.0
  kDoorInfo,       // /R DOORINFO.DEF / DORINFOx.DEF
  kUbbs,           // /U not read
  kDoor32,         // /T DOOR32.SYS, today's BBS packages
  kCount
};
inline constexpr size_t kDropFileKindCount = static_cast<size_t>(DropFileKind::kCount);

// A reader of a binary (or otherwise its own) layout: fills the caller's
// session from the file, given its full name.
using DropFileReader = void (*)(DoorSession& session, const std::string& fullName);

// The numbered form of a file name: digits typed right after the switch
// letter (as typed, and taken off before the directory) name one of several
// files, prefix + digits + suffix.
struct NumberedName {
  const char* prefix = nullptr;  // nullptr: the switch has no numbered form
  const char* suffix = nullptr;
  int digits = 0;
  bool hex = false;  // hexadecimal digits, else decimal
};

// One drop-file switch and the layout of its file. A row with a file has a
// way to read it, a text layout or a reader; a row without one reads nothing.
struct DropFileLayout {
  DropFileKind kind{};
  char letter = 0;                       // the switch letter, upper case
  const char* file = nullptr;            // the name the BBS writes; nullptr: no file
  const char* unsupported = nullptr;     // product text for "file format not supported yet"
  NumberedName numbered{};
  std::variant<std::monostate, TextLayout, DropFileReader> read{};
};

// Every layout, in the order of DropFileKind.
std::span<const DropFileLayout> DropFileLayouts();

// The layout of a switch letter (upper case), or nullptr when the letter is
// not a drop-file switch.
const DropFileLayout* FindDropFileLayout(char letter);

// Reads a located drop file by its layout into the caller's session.
void ReadDropFileAs(DoorSession& session, const DropFileLayout& layout, const std::string& fullName);

// Handles a drop-file switch: the duplicate rule, the file name (with the
// number forms of /O and /R), locating the file and calling its reader.
void ReadDropFile(DoorSession& session, const DropFileLayout& layout, std::string_view argument);

// Resolves the drop file's full name from the argument's directory part.
// Ends the program through FatalError: 7 when a drop-file switch was already
// processed, 9 when the directory is not valid, 4 when the file is not found.
// A file whose name differs only in case counts as found.
std::string LocateDropFile(DoorSession& session, std::string_view argument, const std::string& fileName);

// Registers the exit handler of the drop files (before DoorStartup runs); it
// looks at the caller's session as it stands at the end of the program.
void RegisterDropFileExitHandler(const SessionState& caller);
