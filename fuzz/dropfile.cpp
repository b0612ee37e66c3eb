// The drop-file readers. The first input byte picks the layout (its switch
// letter, or any other byte by number), the second the command line around
// the switch, the rest is the file the BBS wrote. The file is put in the
// sandbox under the layout's name and the real start-up reads the command line.
//
// Flags (second byte): 1 /N:Fuzz_Name before the switch; 2 /C:2 before it;
// 4 /Z:30 before it; 8 /Z:30 after it; 16 the numbered form (/R1, /O0A);
// 32 the file in a directory named by the switch; 64 the call ends by carrier
// loss (the drop files' exit handler runs); 128 /L after it (not with /C:2).
//
// Checked: only FatalError ends the run; the time stays within its caps; an
// earlier /C:2 wins over the file's port and /N over the names of /O and /P;
// after a lost remote /P call PCBOARD.SYS keeps its first 9 bytes and holds
// blanks after them, and every other file is left as it was.
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "door/door_session.h"
#include "door/dropfile.h"
#include "door/dropfile_readers.h"
#include "fuzz/harness.h"
#include "fuzz/targets.h"

namespace {

enum Flag : uint8_t {
  kNameBefore = 1,
  kPortBefore = 2,
  kCapBefore = 4,
  kCapAfter = 8,
  kNumbered = 16,
  kInDirectory = 32,
  kCarrierLost = 64,
  kLocalAfter = 128,
};

// The switch letters that name a file to read.
std::vector<const DropFileLayout*> Layouts() {
  std::vector<const DropFileLayout*> layouts;
  for (char letter : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
    if (const DropFileLayout* layout = FindDropFileLayout(letter); layout && layout->file) layouts.push_back(layout);
  return layouts;
}

std::vector<uint8_t> ReadBack(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int FuzzDropFile(const uint8_t* data, size_t size) {
  static const std::vector<const DropFileLayout*> layouts = Layouts();
  static const std::filesystem::path sandbox = fuzz::Sandbox("dropfile");
  if (size < 2 || layouts.empty()) return 0;
  // The layout's own letter picks it (readable seeds); any other byte counts.
  const DropFileLayout* named = FindDropFileLayout(static_cast<char>(std::toupper(data[0])));
  const DropFileLayout& kind = named && named->file ? *named : *layouts[data[0] % layouts.size()];
  uint8_t flags = data[1];
  if (flags & kPortBefore) flags &= ~kLocalAfter;
  const std::vector<uint8_t> contents(data + 2, data + size);

  // The switch and the name the file has.
  std::string argument = std::string("/") + kind.letter;
  std::string fileName = kind.file;
  if ((flags & kNumbered) && kind.letter == 'R') {
    argument += "1";
    fileName = "DorInfo1.Def";
  } else if ((flags & kNumbered) && kind.letter == 'O') {
    argument += "0A";
    fileName = "LastUS0A.Dat";
  }
  std::filesystem::path file = sandbox / fileName;
  if (flags & kInDirectory) {
    std::filesystem::create_directories(sandbox / "bbs");
    argument += ":bbs";
    file = sandbox / "bbs" / fileName;
  }

  std::vector<std::string> args;
  if (flags & kNameBefore) args.push_back("/N:Fuzz_Name");
  if (flags & kPortBefore) args.push_back("/C:2");
  if (flags & kCapBefore) args.push_back("/Z:30");
  args.push_back(argument);
  if (flags & kCapAfter) args.push_back("/Z:30");
  if (flags & kLocalAfter) args.push_back("/L");

  fuzz::DoorRun run(sandbox);
  fuzz::WriteFile(file, contents);
  bool ended = false;
  try {
    ReadCommandLine(run.session, args);
  } catch (const fuzz::ProgramEnded& end) {
    FUZZ_CHECK(end.code == 255);
    FUZZ_CHECK(run.Screen().find("Abnormal termination of program:") != std::string::npos);
    ended = true;
  }
  if (!ended) {
    if (run.session.caller.timeKnown) {
      FUZZ_CHECK(static_cast<uint16_t>(run.session.caller.minutesAllowed) <= 90);
      if (flags & (kCapBefore | kCapAfter)) FUZZ_CHECK(run.session.caller.minutesAllowed <= 28);
    }
    // Layouts whose local flag does not depend on an earlier port switch
    // (GTUSER.BBS, CHAIN.TXT, SFDOORS.DAT, CALLINFO.BBS, INFO.TXT) may still
    // make the call local.
    if ((flags & kPortBefore) && std::string_view("1257DSFMROP").find(kind.letter) != std::string_view::npos)
      FUZZ_CHECK(!Display.localMode && run.session.caller.portIndex == 1);
    if (flags & kLocalAfter) FUZZ_CHECK(Display.localMode);
    if ((flags & kNameBefore) && (kind.letter == 'O' || kind.letter == 'P'))
      FUZZ_CHECK(run.session.caller.userNameKnown && run.session.caller.userName == "Fuzz Name");

    if (flags & kCarrierLost) {
      run.session.caller.carrierLost = true;
      RewritePcboardSysAfterLostCall(run.session.caller);
      const std::vector<uint8_t> after = ReadBack(file);
      if (kind.letter == 'P' && !Display.localMode) {
        FUZZ_CHECK(after.size() == contents.size());
        for (size_t i = 0; i < after.size(); ++i) FUZZ_CHECK(after[i] == (i < 9 ? contents[i] : ' '));
      } else {
        FUZZ_CHECK(after == contents);
      }
    }
  }
  if (!(flags & kCarrierLost) || ended) FUZZ_CHECK(ReadBack(file) == contents);
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  return 0;
}
