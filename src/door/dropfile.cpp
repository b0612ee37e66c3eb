#include "door/dropfile.h"

#include <array>

#include "door/door_session.h"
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

using Kind = DropFileKind;
using Unit = TextLayout::Unit;
using Sign = TextLayout::LocalSign;

// The standard 52-line DOOR.SYS: /S, and /D when its first line names a port.
constexpr TextLayout kStandardDoorSys{
    .nameLine = 10, .timeLine = 19, .pageLine = 21, .portLine = 1, .portColumn = 4};

// Every drop-file switch and the layout of its file, one row per kind in the
// order of DropFileKind.
constexpr std::array<DropFileLayout, kDropFileKindCount> kLayouts = {{
    {.kind = Kind::kGtUser, .letter = '0', .file = "GTUSER.BBS", .read = ReadGtUserBbs},
    {.kind = Kind::kPcboard12, .letter = '1', .file = "PCBoard.Sys", .read = ReadOldPcboardSys},
    {.kind = Kind::kTwoAm, .letter = '2', .file = "Jumper.Dat",
     .read = TextLayout{.nameLine = 5, .timeLine = 8, .portLine = 9, .portColumn = 4,
                        .surnameLine = 6, .detailLines = {3}}},
    {.kind = Kind::kOpus113, .letter = '3', .unsupported = "Opus-CBCS 1.13 "},
    {.kind = Kind::kChainTxt, .letter = '4', .file = "Chain.Txt",
     .read = TextLayout{.nameLine = 2, .timeLine = 16, .unit = Unit::kSeconds, .pageLine = 10, .portLine = 21,
                        .portColumn = 1, .localLine = 15, .localSign = Sign::kTrimmedBeginsWithZero,
                        .detailLines = {1, 3}, .detailNumbered = true}},
    {.kind = Kind::kRyBbs, .letter = '5', .file = "CurrUser.BBS",
     .read = TextLayout{.nameLine = 1, .timeLine = 13, .portLine = 6, .portColumn = 1}},
    {.kind = Kind::kSfDoors, .letter = '6', .file = "SFDoors.Dat",
     .read = TextLayout{.nameLine = 2, .timeLine = 7, .portLine = 6, .portColumn = 1, .localLine = 5,
                        .localSign = Sign::kBeginsWithZero, .detailLines = {1}, .detailNumbered = true}},
    {.kind = Kind::kAuntie, .letter = '7', .file = "Auntie.Sys", .read = ReadOldPcboardSys},
    {.kind = Kind::kSapphire, .letter = '8', .unsupported = "Sapphire BBS "},
    {.kind = Kind::kNoDropFile, .letter = '9'},
    {.kind = Kind::kDoorSys, .letter = 'D', .file = "Door.Sys",
     .read = TextLayout{.nameLine = 1, .timeLine = 4, .portLine = 2, .portColumn = 1,
                        .whenLine1NamesPort = &kStandardDoorSys}},
    {.kind = Kind::kDoorSysLong, .letter = 'S', .file = "Door.Sys", .read = kStandardDoorSys},
    {.kind = Kind::kGenesis, .letter = 'G', .file = "CallInfo.BBS",
     .read = TextLayout{.nameLine = 1, .timeLine = 5, .pageLine = 23, .portLine = 25, .portColumn = 1,
                        .localLine = 28, .localSign = Sign::kSaysLocal}},
    {.kind = Kind::kCallInfo, .letter = 'W', .file = "CallInfo.BBS",
     .read = TextLayout{.nameLine = 1, .timeLine = 5, .pageLine = 23, .portLine = 29, .portColumn = 4,
                        .localLine = 28, .localSign = Sign::kSaysLocal}},
    {.kind = Kind::kPhoenix, .letter = 'H', .file = "Info.Txt",
     .read = TextLayout{.nameLine = 1, .timeLine = 7, .portLine = 3, .portColumn = 1, .localLine = 2,
                        .localSign = Sign::kSaysLocal}},
    {.kind = Kind::kModuleX, .letter = 'M', .file = "Number.Txt",
     .read = TextLayout{.nameLine = 1, .timeLine = 4, .unit = Unit::kSeconds, .portLine = 5, .portColumn = 1}},
    {.kind = Kind::kForum, .letter = 'F', .file = "UserInfo.Txt",
     .read = TextLayout{.nameLine = 1, .timeLine = 4, .unit = Unit::kSeconds, .portLine = 5, .portColumn = 1}},
    {.kind = Kind::kOpus112, .letter = 'O', .file = "LastUser.Dat",
     .numbered = {.prefix = "LastUS", .suffix = ".Dat", .digits = 2, .hex = true}, .read = ReadLastUserDat},
    {.kind = Kind::kPcboard14, .letter = 'P', .file = "PCBoard.Sys", .read = ReadPcboardSys},
    {.kind = Kind::kDoorInfo, .letter = 'R', .file = "DoorInfo.Def",
     .numbered = {.prefix = "DorInfo", .suffix = ".Def", .digits = 1},
     .read = TextLayout{.nameLine = 7, .timeLine = 12, .portLine = 4, .portColumn = 4, .surnameLine = 8}},
    {.kind = Kind::kUbbs, .letter = 'U', .unsupported = "UBBS "},
    {.kind = Kind::kDoor32, .letter = 'T', .file = "Door32.Sys", .read = ReadDoor32Sys},
}};

// Each row stands in the place of its kind: a kind added to the enum without
// its row leaves a row of kind 0 at the end, and the rows after a missing one
// stand one place early.
constexpr bool EveryKindInItsPlace() {
  for (size_t i = 0; i < kLayouts.size(); ++i)
    if (kLayouts[i].kind != static_cast<Kind>(i) || kLayouts[i].letter == 0) return false;
  return true;
}
static_assert(EveryKindInItsPlace(), "every DropFileKind needs its row in kLayouts, in the order of the enum");

// A file has a way to read it (its text layout or its reader); a switch with
// no file reads nothing.
constexpr bool EveryFileRead() {
  for (const DropFileLayout& layout : kLayouts) {
    const bool reads = !std::holds_alternative<std::monostate>(layout.read);
    if (reads != (layout.file != nullptr) || (layout.file && layout.unsupported)) return false;
    const NumberedName& n = layout.numbered;
    if (n.prefix && (!layout.file || !n.suffix || n.digits < 1)) return false;
  }
  return true;
}
static_assert(EveryFileRead(),
              "a drop file needs its text layout or its reader, a switch without one neither; a numbered name "
              "its suffix and digits");

// A text layout names the lines every reader takes, and each extra rule whole.
constexpr bool EveryTextLayoutWhole(const TextLayout& text) {
  if (text.nameLine < 1 || text.timeLine < 1 || text.portLine < 1 || text.portColumn < 1) return false;
  if ((text.localLine != 0) != (text.localSign != Sign::kNone)) return false;
  if (text.detailNumbered && text.detailLines[0] == 0) return false;
  return !text.whenLine1NamesPort || EveryTextLayoutWhole(*text.whenLine1NamesPort);
}
constexpr bool EveryTextLayoutWhole() {
  for (const DropFileLayout& layout : kLayouts)
    if (const TextLayout* text = std::get_if<TextLayout>(&layout.read); text && !EveryTextLayoutWhole(*text))
      return false;
  return true;
}
static_assert(EveryTextLayoutWhole(), "a text layout needs its name, time and port lines, and its rules whole");

constexpr size_t kLetters = 128;
constexpr uint8_t kNoLayout = 0xFF;  // above any row's number
static_assert(kDropFileKindCount < kNoLayout);

// The switch letters, made from the rows: the row of each letter.
constexpr std::array<uint8_t, kLetters> kRowOfLetter = [] {
  std::array<uint8_t, kLetters> rows{};
  rows.fill(kNoLayout);
  for (size_t i = 0; i < kLayouts.size(); ++i) rows[static_cast<uint8_t>(kLayouts[i].letter)] = static_cast<uint8_t>(i);
  return rows;
}();

constexpr bool EveryLetterOnce() {
  size_t used = 0;
  for (const uint8_t row : kRowOfLetter) used += row != kNoLayout ? 1 : 0;
  for (const DropFileLayout& layout : kLayouts)
    if (layout.letter >= 'a' && layout.letter <= 'z') return false;
  return used == kLayouts.size();
}
static_assert(EveryLetterOnce(), "each drop-file switch letter (upper case) stands in one row");

// Marks the one drop-file switch of the line; a second one is code 7.
void CountDropFileSwitch(DoorSession& session) {
  if (session.startup.dropFileSeen) FatalError(session, 7, "");
  session.startup.dropFileSeen = true;
}

// Whether the argument holds the numbered form's digits at `at`.
bool TypedDigits(const std::string& argument, size_t at, const NumberedName& numbered) {
  const auto count = static_cast<size_t>(numbered.digits);
  if (argument.size() < at + count) return false;
  for (size_t i = at; i < at + count; ++i)
    if (numbered.hex ? !IsHexDigit(argument[i]) : (argument[i] < '0' || argument[i] > '9')) return false;
  return true;
}

std::string FullName(const std::string& directory, const std::string& fileName) {
  return directory + fileName;
}

}  // namespace

std::span<const DropFileLayout> DropFileLayouts() { return kLayouts; }

const DropFileLayout* FindDropFileLayout(char letter) {
  const auto index = static_cast<unsigned char>(letter);
  if (index >= kLetters || kRowOfLetter[index] == kNoLayout) return nullptr;
  return &kLayouts[kRowOfLetter[index]];
}

std::string LocateDropFile(DoorSession& session, std::string_view argument, const std::string& fileName) {
  CountDropFileSwitch(session);
  std::string directory;
  if (argument.size() > 2) {
    directory = std::string(argument.substr(2));
    if (!directory.empty() && directory.front() == ':') directory.erase(0, 1);
    if (!directory.empty() && directory.back() != ':' && directory.back() != '/') directory += '/';
  }
  const std::string fullName = FullName(directory, fileName);
  // A name too long to store is no valid place; cutting it could name some
  // other file.
  if (fullName.size() > kMaxFullName) FatalError(session, 9, directory);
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
    FatalError(session, 5, found);  // there, but the door may not read it
  }
  if (!directory.empty() && !platform::IsDirectory(directory)) FatalError(session, 9, directory);
  FatalError(session, 4, fullName);
}

void ReadDropFileAs(DoorSession& session, const DropFileLayout& layout, const std::string& fullName) {
  if (const TextLayout* text = std::get_if<TextLayout>(&layout.read))
    ReadTextDropFile(session, *text, fullName);
  else if (const DropFileReader* reader = std::get_if<DropFileReader>(&layout.read))
    (*reader)(session, fullName);
}

void ReadDropFile(DoorSession& session, const DropFileLayout& layout, std::string_view argument) {
  if (!layout.file) {
    CountDropFileSwitch(session);
    if (layout.unsupported) FatalError(session, 3, layout.unsupported);
    return;
  }
  std::string fileName = layout.file;
  std::string rest(argument);
  // The digits stand right after the switch letter ("/O1a", "/R2:").
  constexpr size_t kAfterLetter = 2;
  if (const NumberedName& n = layout.numbered; n.prefix && TypedDigits(rest, kAfterLetter, n)) {
    const auto count = static_cast<size_t>(n.digits);
    fileName = n.prefix + rest.substr(kAfterLetter, count) + n.suffix;
    rest.erase(kAfterLetter, count);
  }
  const std::string fullName = LocateDropFile(session, rest, fileName);
  NoteDropFile(fullName);
  ReadDropFileAs(session, layout, fullName);
}

void RegisterDropFileExitHandler(const SessionState& caller) {
  RegisterExitHandler([&caller] { RewritePcboardSysAfterLostCall(caller); });
}
