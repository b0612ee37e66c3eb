#include "runtime/activity_log.h"

#include <cstdio>
#include <functional>
#include <utility>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/shown_text.h"
#include "runtime/exit.h"
#include "runtime/display.h"

namespace {

struct RunNotes {
  std::string from;   // the drop file's directory
  std::string games;  // "1 Andromeda, 2 Orion"
  std::string end;
  std::string details;  // " name=value" for each detail noted
  bool damageLogged = false;
  // The caller's name as the door knows it when the line is written.
  std::function<std::string()> callerName;
};

struct GameNotes {
  int game = 0;
  std::string name;
  bool open = false;  // begun, no line written yet
  std::string result;  // noted, not yet written
  bool handlerRegistered = false;
};

// The process's run in the log: the door's one line, noted from anywhere in
// the run and written by an exit handler however the run ends, and the turn
// processor's game at work, whose line an I/O error stop still writes. One per
// process, as the run is.
struct RunLog {
  RunNotes run;
  GameNotes current;
};
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the process's run, written at its exit
RunLog runLog;

void Append(const std::string& line) { (void)platform::AppendToFile(kActivityLogName, line); }

std::string Stamp(const platform::DateTime& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

// "/bbs/door.sys" gives "/bbs", "/door.sys" gives "/", and a bare name gives the current
// directory.
std::string DirectoryOf(const std::string& fullName) {
  const size_t slash = fullName.rfind('/');
  if (slash == std::string::npos) return platform::CurrentDirectory();
  return slash == 0 ? "/" : fullName.substr(0, slash);
}

std::string WhereFrom() {
  if (!runLog.run.from.empty()) return runLog.run.from;
  return Display.localMode ? "local" : "command line";
}

std::string HowItEnded() {
  if (InIoErrorStop()) return "error " + std::to_string(EndingExitCode());
  if (!runLog.run.end.empty()) return runLog.run.end;
  return EndingExitCode() == 0 ? "normal" : "error " + std::to_string(EndingExitCode());
}

void WriteRunLine() {
  const RunNotes& run = runLog.run;
  const std::string caller = platform::ShownFromCp437(run.callerName ? run.callerName() : std::string());
  Append(ActivityLine("vanto", "from=" + Quoted(WhereFrom()) + " caller=" + Quoted(caller) +
                                   " games=" + Quoted(run.games.empty() ? "none" : run.games) + run.details +
                                   " end=" + Quoted(HowItEnded())));
}

void WriteGameLine(const std::string& result) {
  GameNotes& current = runLog.current;
  Append(ActivityLine("vanturn", "game=" + std::to_string(current.game) + " name=" + Quoted(current.name) +
                                     " result=" + Quoted(result)));
  current.open = false;
}

}  // namespace

std::string Quoted(const std::string& value) {
  std::string clean;
  bool blank = value.empty();
  for (char c : platform::ShownFromUtf8(value)) {
    if (c == '"') {
      clean += '\'';
    } else {
      clean += c;
      if (c == ' ') blank = true;
    }
  }
  return blank ? "\"" + clean + "\"" : clean;
}

std::string ActivityLine(const std::string& program, const std::string& fields) {
  return Stamp(platform::CurrentClock().LocalNow()) + " " + program + " " + fields + "\n";
}

void StartRunLog(std::function<std::string()> cp437CallerName) {
  runLog.run = RunNotes{};
  runLog.run.callerName = std::move(cp437CallerName);
  RegisterExitHandler(WriteRunLine);
}

void NoteDropFile(const std::string& fullName) { runLog.run.from = DirectoryOf(fullName); }

void NoteGameEntered(int game, const std::string& cp437Name) {
  const std::string entry = std::to_string(game) + " " + platform::ShownFromCp437(cp437Name);
  if (runLog.run.games == entry || runLog.run.games.ends_with(", " + entry)) return;  // back into the game just played
  runLog.run.games += (runLog.run.games.empty() ? "" : ", ") + entry;
}

void NoteRunDetail(const std::string& name, const std::string& value) {
  if (runLog.run.details.find(" " + name + "=") != std::string::npos) return;
  runLog.run.details += " " + name + "=" + Quoted(platform::ShownFromCp437(value));
}

void LogDoorDamage(const std::string& what) {
  if (runLog.run.damageLogged) return;
  runLog.run.damageLogged = true;
  Append(ActivityLine("vanto", "damage=" + Quoted(what)));
}

void NoteRunEnd(const std::string& how) {
  if (runLog.run.end.empty()) runLog.run.end = how;
}

void BeginGameLog(int game, const std::string& cp437Name) {
  if (!runLog.current.handlerRegistered) {
    runLog.current.handlerRegistered = true;
    RegisterExitHandler([] {
      if (runLog.current.open) WriteGameLine("error " + std::to_string(EndingExitCode()));
    });
  }
  runLog.current.game = game;
  runLog.current.name = platform::ShownFromCp437(cp437Name);
  runLog.current.open = true;
  runLog.current.result.clear();
}

void NoteGameResult(const std::string& result) {
  if (runLog.current.open && runLog.current.result.empty()) runLog.current.result = result;
}

void LogGameResult(const std::string& result) {
  if (runLog.current.open) WriteGameLine(runLog.current.result.empty() ? result : runLog.current.result);
}
