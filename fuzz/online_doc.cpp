// The viewer of the sysop's ONLINE.DOC. The first input byte says at which
// page break the sysop answers X (0: never; every other key is a blank); the
// rest is the file, shown in a local run.
//
// Checked: the viewer returns (nothing ends the program), and no caret reaches
// the screen: a caret and the character after it are a code or are skipped.
#include "door/keys.h"
#include "door/session.h"
#include "fuzz/harness.h"
#include "fuzz/targets.h"
#include "lobby/game_list.h"

namespace {

// The sysop's keys: X at the chosen page break, a blank at every other one.
class PagingKeyboard : public platform::LocalKeyboard {
 public:
  explicit PagingKeyboard(int exitAt) : exitAt_(exitAt) {}
  bool Read(std::string& out) override {
    ++count_;
    out += count_ == exitAt_ ? 'X' : ' ';
    return true;
  }
  int WaitDescriptor() const override { return -1; }

 private:
  int exitAt_;
  int count_ = 0;
};

}  // namespace

int FuzzOnlineDoc(const uint8_t* data, size_t size) {
  static const std::filesystem::path sandbox = fuzz::Sandbox("online_doc");
  if (size == 0) return 0;
  fuzz::DoorRun run(sandbox);
  fuzz::WriteFile(sandbox / "ONLINE.DOC", std::span(data + 1, size - 1));
  PagingKeyboard keyboard(data[0]);
  SetLocalKeyboard(&keyboard);
  bool ended = false;
  try {
    ShowOnlineDocs();
  } catch (const fuzz::ProgramEnded&) {
    ended = true;
  }
  SetLocalKeyboard(nullptr);
  ResetKeyStreams();
  FUZZ_CHECK(!ended);
  FUZZ_CHECK(run.Screen().find('^') == std::string::npos);
  std::error_code ignored;
  std::filesystem::remove(sandbox / "ONLINE.DOC", ignored);
  return 0;
}
