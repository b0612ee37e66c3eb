/*
 * Turns the argument list into a TurnCommandLine without touching a file or printing anything; the
 * caller acts on the action it holds. The first argument that cannot be accepted ends the parse
 * with a refusal, whose message quotes an unknown argument through Shown.
 */
#include "turn/command_line.h"

// A const at namespace scope has internal linkage by default; the extern declaration in the
// included header is what lets other files link to it.
const std::string_view kTurnUsage =
    "Usage: vanturn [-d DIR]\n"
    "\n"
    "Runs the nightly turn of every game in the game directory DIR (default: the\n"
    "current directory): attacks, the turn, the auction, every planet's economy,\n"
    "then the compaction of the files and the bulletins.\n"
    "\n"
    "  -d DIR      the game directory\n"
    "  -h, --help  this text\n"
    "  --version   the version\n"
    "\n"
    "Exit codes: 0 done (also: no games yet), 1 another vanturn runs there,\n"
    "64 bad arguments, 65 a damaged game was left untouched, 66 no such directory\n"
    "or not a game directory (nothing written); a failed file operation ends\n"
    "with its run-time error number (2 to 162).";

namespace {

// An argument as the refusal shows it: control bytes as \xNN, so a stray
// escape sequence on the command line never reaches the terminal.
std::string Shown(const std::string& argument) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown = "'";
  for (char c : argument) {
    const auto b = static_cast<unsigned char>(c);
    // Tested as unsigned, so bytes from 0x80 up pass unchanged instead of counting as negative.
    // Escape, 0x1B, splits into 1 and 11 and shows as \x1B.
    if (b < 0x20 || b == 0x7F) {
      shown += "\\x";
      shown += kHex[b >> 4];
      shown += kHex[b & 0x0F];
    } else {
      shown += c;
    }
  }
  return shown + "'";
}

TurnCommandLine Refused(std::string problem) {
  TurnCommandLine line;
  line.action = TurnCommandLine::Action::Refuse;
  line.problem = std::move(problem);
  return line;
}

}  // namespace

TurnCommandLine ParseTurnCommandLine(const std::vector<std::string>& args) {
  TurnCommandLine line;
  bool directoryGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-h" || a == "--help") {
      // Help wins over --version in either order, and the loop goes on, so a bad argument after it
      // is still refused.
      line.action = TurnCommandLine::Action::Help;
    } else if (a == "--version") {
      if (line.action == TurnCommandLine::Action::Run) line.action = TurnCommandLine::Action::Version;
    } else if (a == "-d") {
      if (directoryGiven) return Refused("option -d given twice");
      if (i + 1 >= args.size() || args[i + 1].empty()) return Refused("option -d needs a directory");
      // Steps past the value, which is taken as it stands: "-d -h" names a directory -h.
      line.directory = args[++i];
      directoryGiven = true;
    } else if (!a.empty() && a[0] == '-') {
      return Refused("unknown option " + Shown(a));
    } else {
      return Refused("unknown argument " + Shown(a) + " (vanturn takes no arguments but its options)");
    }
  }
  return line;
}
