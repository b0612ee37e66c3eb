#include "door/dropfile.h"

#include "door/dropfile_readers.h"
#include "door/startup.h"
#include "platform/files.h"
#include "platform/name_lookup.h"
#include "runtime/activity_log.h"
#include "runtime/exit.h"
#include "runtime/shared_files.h"
#include "runtime/strings.h"

namespace {

constexpr size_t kMaxFullName = 79;  // the drop file's name is a PString[79]

// Every drop-file switch, by letter. A layout's reader is added here with it.
DropFileKind kDropFileKinds[] = {
    {'0', "GTUSER.BBS", nullptr, ReadGtUserBbs},
    {'1', "PCBoard.Sys", nullptr, ReadOldPcboardSys},
    {'2', "Jumper.Dat", nullptr, ReadTextLayout<'2'>},
    {'3', nullptr, "Opus-CBCS 1.13 ", nullptr},
    {'4', "Chain.Txt", nullptr, ReadTextLayout<'4'>},
    {'5', "CurrUser.BBS", nullptr, ReadTextLayout<'5'>},
    {'6', "SFDoors.Dat", nullptr, ReadTextLayout<'6'>},
    {'7', "Auntie.Sys", nullptr, ReadOldPcboardSys},
    {'8', nullptr, "Sapphire BBS ", nullptr},
    {'9', nullptr, nullptr, nullptr},  // no drop file
    {'D', "Door.Sys", nullptr, ReadTextLayout<'D'>},
    {'S', "Door.Sys", nullptr, ReadTextLayout<'S'>},
    {'G', "CallInfo.BBS", nullptr, ReadTextLayout<'G'>},
    {'W', "CallInfo.BBS", nullptr, ReadTextLayout<'W'>},
    {'H', "Info.Txt", nullptr, ReadTextLayout<'H'>},
    {'M', "Number.Txt", nullptr, ReadTextLayout<'M'>},
    {'F', "UserInfo.Txt", nullptr, ReadTextLayout<'F'>},
    {'O', "LastUser.Dat", nullptr, ReadLastUserDat},
    {'P', "PCBoard.Sys", nullptr, ReadPcboardSys},
    {'R', "DoorInfo.Def", nullptr, ReadTextLayout<'R'>},
    {'U', nullptr, "UBBS ", nullptr},
    {'T', "Door32.Sys", nullptr, ReadDoor32Sys},  // today's BBS packages
};

// Marks the one drop-file switch of the line; a second one is code 7.
void CountDropFileSwitch(StartupState& startup) {
  if (startup.dropFileSeen) FatalError(7, "");
  startup.dropFileSeen = true;
}

std::string FullName(const std::string& directory, const std::string& fileName) {
  return directory + fileName;
}

}  // namespace

void SetDropFileReader(char letter, DropFileReader reader) {
  for (DropFileKind& kind : kDropFileKinds)
    if (kind.letter == letter && kind.fileName) kind.reader = reader;
}

const DropFileKind* FindDropFileKind(char letter) {
  for (const DropFileKind& kind : kDropFileKinds)
    if (kind.letter == letter) return &kind;
  return nullptr;
}

std::string LocateDropFile(StartupState& startup, std::string_view argument, const std::string& fileName) {
  CountDropFileSwitch(startup);
  std::string directory;
  if (argument.size() > 2) {
    directory = std::string(argument.substr(2));
    if (!directory.empty() && directory.front() == ':') directory.erase(0, 1);
    if (!directory.empty() && directory.back() != ':' && directory.back() != '/') directory += '/';
  }
  const std::string fullName = FullName(directory, fileName);
  // A name too long to store is no valid place; cutting it could name some
  // other file.
  if (fullName.size() > kMaxFullName) FatalError(9, directory);
  // The file is looked for as named, then in any case. Nothing is created in
  // the BBS's drop directory to check it (it may be read-only to the door):
  // the file found, or else its directory, is the check.
  std::string found = platform::PathExists(fullName) ? fullName : "";
  if (found.empty()) {
    const std::string other = platform::FindNameIgnoringCase(directory, fileName);
    if (!other.empty()) found = FullName(directory, other);
  }
  if (!found.empty()) {
    if (FileExists(found, true)) return found;  // the BBS may link its drop files
    FatalError(5, found);  // there, but the door may not read it
  }
  if (!directory.empty() && !platform::IsDirectory(directory)) FatalError(9, directory);
  FatalError(4, fullName);
}

void ReadDropFile(SessionState& caller, StartupState& startup, const DropFileKind& kind, std::string_view argument) {
  if (!kind.fileName) {
    CountDropFileSwitch(startup);
    if (kind.unsupported) FatalError(3, kind.unsupported);
    return;
  }
  std::string fileName = kind.fileName;
  std::string rest(argument);
  if (kind.letter == 'O' && rest.size() > 3 && IsHexDigit(rest[2]) && IsHexDigit(rest[3])) {
    // /Oxx: LastUSxx.Dat, the two digits as typed.
    fileName = "LastUS" + rest.substr(2, 2) + ".Dat";
    rest.erase(2, 2);
  } else if (kind.letter == 'R' && rest.size() > 2 && rest[2] >= '0' && rest[2] <= '9') {
    // /Rd: DorInfod.Def.
    fileName = "DorInfo" + rest.substr(2, 1) + ".Def";
    rest.erase(2, 1);
  }
  const std::string fullName = LocateDropFile(startup, rest, fileName);
  NoteDropFile(fullName);
  if (kind.reader) kind.reader(caller, startup, fullName);
}

void RegisterDropFileExitHandler(const SessionState& caller) {
  RegisterExitHandler([&caller] { RewritePcboardSysAfterLostCall(caller); });
}
