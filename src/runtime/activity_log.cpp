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
};
RunNotes run;
// The caller's name as the door knows it when the line is written.
std::function<std::string()> callerName;

struct GameNotes {
  int game = 0;
  std::string name;
  bool open = false;  // begun, no line written yet
  std::string result;  // noted, not yet written
  bool handlerRegistered = false;
};
GameNotes current;

void Append(const std::string& line) { (void)platform::AppendToFile(kActivityLogName, line); }

std::string Stamp(const platform::DateTime& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

std::string DirectoryOf(const std::string& fullName) {
  const size_t slash = fullName.rfind('/');
  if (slash == std::string::npos) return platform::CurrentDirectory();
  return slash == 0 ? "/" : fullName.substr(0, slash);
}

std::string WhereFrom() {
  if (!run.from.empty()) return run.from;
  return Display.localMode ? "local" : "command line";
}

std::string HowItEnded() {
  if (InIoErrorStop()) return "error " + std::to_string(EndingExitCode());
  if (!run.end.empty()) return run.end;
  return EndingExitCode() == 0 ? "normal" : "error " + std::to_string(EndingExitCode());
}

void WriteRunLine() {
  const std::string caller = platform::ShownFromCp437(callerName ? callerName() : std::string());
  Append(ActivityLine("vanto", "from=" + Quoted(WhereFrom()) + " caller=" + Quoted(caller) +
                                   " games=" + Quoted(run.games.empty() ? "none" : run.games) + run.details +
                                   " end=" + Quoted(HowItEnded())));
}

void WriteGameLine(const std::string& result) {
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
  callerName = std::move(cp437CallerName);
  RegisterExitHandler(WriteRunLine);
}

void NoteDropFile(const std::string& fullName) { run.from = DirectoryOf(fullName); }

void NoteGameEntered(int game, const std::string& cp437Name) {
  const std::string entry = std::to_string(game) + " " + platform::ShownFromCp437(cp437Name);
  if (run.games == entry || run.games.ends_with(", " + entry)) return;  // back into the game just played
  run.games += (run.games.empty() ? "" : ", ") + entry;
}

void NoteRunDetail(const std::string& name, const std::string& value) {
  if (run.details.find(" " + name + "=") != std::string::npos) return;
  run.details += " " + name + "=" + Quoted(platform::ShownFromCp437(value));
}

void LogDoorDamage(const std::string& what) {
  if (run.damageLogged) return;
  run.damageLogged = true;
  Append(ActivityLine("vanto", "damage=" + Quoted(what)));
}

void NoteRunEnd(const std::string& how) {
  if (run.end.empty()) run.end = how;
}

void BeginGameLog(int game, const std::string& cp437Name) {
  if (!current.handlerRegistered) {
    current.handlerRegistered = true;
    RegisterExitHandler([] {
      if (current.open) WriteGameLine("error " + std::to_string(EndingExitCode()));
    });
  }
  current.game = game;
  current.name = platform::ShownFromCp437(cp437Name);
  current.open = true;
  current.result.clear();
}

void NoteGameResult(const std::string& result) {
  if (current.open && current.result.empty()) current.result = result;
}

void LogGameResult(const std::string& result) {
  if (current.open) WriteGameLine(current.result.empty() ? result : current.result);
}

void ResetRunLog() {
  run = RunNotes{};
  callerName = nullptr;
  current = GameNotes{};
}
