// VANTO.LOG, the sysop's record of the runs: one line for each run of the
// door (when, from where, who, which games, how it ended) and one for each
// game in each run of the turn processor (what became of it). Each line is
// one append, so many nodes log at once without tearing each other's lines.
// A log that cannot be written is skipped: it never stops a run.
#pragma once

#include <functional>
#include <string>

constexpr const char* kActivityLogName = "VANTO.LOG";

// The door: the run's line is written by an exit handler registered here; the
// notes start afresh.
// Call it before the other units register theirs, so it runs last and sees
// how the run ended. The caller's name (code page 437, empty while unknown)
// is asked for when the line is written.
void StartRunLog(std::function<std::string()> cp437CallerName);
// What the line says, noted as the run goes. The log is UTF-8: names (code
// page 437) and paths (UTF-8) are translated, their control characters shown
// as '?'.
void NoteDropFile(const std::string& fullName);
void NoteGameEntered(int game, const std::string& cp437Name);
// A field of the run's line besides the usual ones (the charset a drop file
// named and the door could not use, say), its value code page 437; the first
// note of a name stands.
void NoteRunDetail(const std::string& name, const std::string& cp437Value);
// Damage the door found and worked around (a registry longer than its 15
// places): one line of its own, written at once, the first time in the run.
void LogDoorDamage(const std::string& what);
// How the run ends ("carrier", "time-out", "time limit", "sysop F9", ...).
// The first note stands; an I/O error stop still ends as "error N".
void NoteRunEnd(const std::string& how);

// The turn processor: game n is worked on now; its result follows. A run
// that stops before the result (an I/O error stop) logs "error N" for it.
void BeginGameLog(int game, const std::string& cp437Name);
// Notes what became of the game (the first note stands), to be logged once
// its work is committed.
void NoteGameResult(const std::string& result);
// Writes the game's line: the noted result, or else this one.
void LogGameResult(const std::string& result);

// The text of one line (tests): values with blanks are quoted, control
// characters and quotes in names replaced, so a line is always one line.
// Quoted takes UTF-8 (an invalid byte shows as '?').
std::string ActivityLine(const std::string& program, const std::string& fields);
std::string Quoted(const std::string& value);
