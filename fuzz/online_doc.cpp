// The viewer of the sysop's ONLINE.DOC. The first input byte says at which
// page break the sysop answers X (0: never; every other key is a blank); the
// rest is the file, shown in a local run.
//
// Checked: the viewer returns (nothing ends the program), no caret reaches the
// screen (a caret and the character after it are a code or are skipped), and,
// on an ANSI sysop's screen, every character is written inside the content
// panel, (31,4)-(80,22), and no sequence but cursor moves, colours and
// clearing to the end of a line goes out.
#include <string>
#include <string_view>

#include "data/game_context.h"
#include "door/door_session.h"
#include "door/keys.h"
#include "fuzz/harness.h"
#include "fuzz/targets.h"
#include "lobby/game_list.h"
#include "runtime/output.h"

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

// A short run of digits as a number (the caller bounds its length).
int Number(std::string_view digits) {
  int n = 0;
  for (char d : digits) n = n * 10 + (d - '0');
  return n;
}

// Follows the cursor through the viewer's output: false when a character is
// written outside the content panel or a sequence other than a cursor move,
// a colour or a clear to the end of the line is sent.
bool StaysInContentPanel(std::string_view out) {
  int row = 1, col = 1;
  for (size_t i = 0; i < out.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    if (c == 0x1B) {
      if (i + 1 >= out.size() || out[i + 1] != '[') return false;
      size_t end = i + 2;
      while (end < out.size() && ((out[end] >= '0' && out[end] <= '9') || out[end] == ';')) ++end;
      if (end >= out.size()) return false;
      const std::string_view params = out.substr(i + 2, end - i - 2);
      if (out[end] == 'H') {
        const size_t semi = params.find(';');
        if (semi == std::string_view::npos || semi > 3 || params.size() - semi > 4) return false;
        row = Number(params.substr(0, semi));
        col = Number(params.substr(semi + 1));
      } else if (out[end] != 'm' && out[end] != 'K') {
        return false;
      }
      i = end;
      continue;
    }
    if (c < 0x20 || c == 0x7F) return false;
    if (row < 4 || row > 22 || col < 31 || col > 80) return false;
    ++col;
  }
  return true;
}

}  // namespace

int FuzzOnlineDoc(const uint8_t* data, size_t size) {
  static const std::filesystem::path sandbox = fuzz::Sandbox("online_doc");
  if (size == 0) return 0;
  fuzz::DoorRun run(sandbox);
  fuzz::WriteFile(sandbox / "ONLINE.DOC", std::span(data + 1, size - 1));
  PagingKeyboard keyboard(data[0]);
  DoorSession session;  // a fresh caller's for each input
  GameContext ctx;
  ctx.door = &session;
  SetLocalKeyboard(session, &keyboard);
  SetLocalDisplay(kEmulationAnsi);
  const size_t before = run.Screen().size();
  bool ended = false;
  try {
    ShowOnlineDocs(ctx);
  } catch (const fuzz::ProgramEnded&) {
    ended = true;
  }
  FUZZ_CHECK(!ended);
  FUZZ_CHECK(run.Screen().find('^') == std::string::npos);
  FUZZ_CHECK(StaysInContentPanel(std::string_view(run.Screen()).substr(before)));
  std::error_code ignored;
  std::filesystem::remove(sandbox / "ONLINE.DOC", ignored);
  return 0;
}
