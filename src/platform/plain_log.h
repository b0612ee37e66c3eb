// The console as a log: what the turn processor writes for a terminal (code
// page 437 text, colours, cursor moves to its two status rows, line clears)
// turned into plain UTF-8 lines, one for each line the console would show,
// with no escape sequence left. A status row rewritten in place becomes one
// line per text it held, each as it stood before it was cleared.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class PlainLog {
 public:
  // Reads console bytes and appends every line they finish to `out`, each
  // ending in LF. A line still open stays until a later byte finishes it.
  void Feed(std::string_view bytes, std::string& out);

 private:
  enum class State { Text, Escape, Sequence };
  void Put(uint8_t byte);
  void EndSequence(char final, std::string& out);
  void MoveToRow(int row, std::string& out);
  void EmitLine(std::string& out);

  State state_ = State::Text;
  std::string params_;  // of the sequence being read
  std::string line_;    // the open line's cells, code page 437, blanks where nothing stands
  size_t col_ = 0;      // 0-based
  int row_ = 0;         // as the last cursor position set it (0: not known)
  bool written_ = false;  // text came since the line was last emitted
  bool emitted_ = false;  // the line was emitted since the last line feed
};

// The one place a finished log line is written: code page 437 to UTF-8,
// control bytes shown as '?', trailing blanks dropped, LF added.
void AppendLogLine(std::string& out, std::string_view cp437);

}  // namespace platform
