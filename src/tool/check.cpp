// vantool check: reads every data file and reports damage; with --repair it
// copies every file it will change into a backup folder and then makes only
// the safe repairs: a torn tail cut, a field out of its range clamped, a stale
// lock or a leftover TEMP.FIL removed. Everything else is reported for the
// sysop to judge.
//
// Repairs run under the run lock (no turn run meanwhile) and each game's lock
// (no caller in it); a game a node plays is checked but not repaired.
#include <algorithm>
#include <map>
#include <set>

#include "data/game_action.h"
#include "data/game_lock.h"
#include "data/games.h"
#include "data/run_lock.h"
#include "data/season.h"
#include "platform/clock.h"
#include "platform/file_owner.h"
#include "platform/files.h"
#include "runtime/shared_files.h"
#include "tool/raw_records.h"
#include "tool/record_fields.h"
#include "tool/report.h"
#include "tool/tool.h"

namespace tool {
namespace {

struct Problem {
  std::string text;
  bool mendable = false;
  int game = 0;         // the game whose lock a repair needs (0: none)
  std::string outcome;  // after --repair: what was done, or why not
};

// The repairs planned in one file.
struct FilePlan {
  size_t recordSize = 1;
  int game = 0;
  bool cutTail = false;                  // cut to the whole records
  std::map<int64_t, RawRecord> patched;  // records with mended fields
  bool remove = false;
  std::vector<size_t> problems;          // indices into the problems
};

std::string Quoted(std::string_view name) { return "\"" + Shown(name) + "\""; }

class Checker {
 public:
  Checker(const GameContext& registry, bool repair) : registry_(registry), repair_(repair) {}

  std::vector<Problem> problems;
  std::map<std::string, FilePlan> plans;
  std::vector<std::string> notes;
  std::set<int> inPlay;  // games a node holds

  void Run();
  void Repair();
  // The backup folder once made; empty before.
  const std::string& BackupFolder() const { return backupMade_ ? backup_ : empty_; }
  void SetBackupName(std::string name) { backup_ = std::move(name); }

 private:
  const GameContext& registry_;
  bool repair_;
  std::vector<int> staleLocks_;
  std::string backup_, empty_;
  bool backupMade_ = false;
  std::set<std::string> backedUp_;

  // Copies a file into the backup folder (made at the first copy) once;
  // false when that failed (the file must then not be changed).
  bool BackUp(const std::string& file);
  void Mark(const FilePlan& plan, const std::string& outcome) {
    for (size_t at : plan.problems) problems[at].outcome = outcome;
  }

  size_t Add(std::string text, bool mendable = false, int game = 0) {
    problems.push_back({std::move(text), mendable, game, ""});
    return problems.size() - 1;
  }
  FilePlan& Plan(const std::string& file, size_t recordSize, int game) {
    FilePlan& p = plans[file];
    p.recordSize = recordSize;
    p.game = game;
    return p;
  }
  void CheckLocks(int places);
  void CheckRecordFile(const std::string& file, const RecordLayout& layout, int game,
                       const std::function<bool(const FieldSpec&, const RawRecord&)>& checked,
                       const std::function<std::string(const RawRecord&, int64_t)>& label);
  void CheckGame(int n, const RawRecord& raw);
  void CheckActionJournals(int n);
  void CheckRegistryAgainstPlayers(int n, const GameRecord& g);
  void CheckNamesListedTwice(int n, const GameRecord& g);
  void CheckFilesOfNoGame(int n, std::string_view why);
  void HoldGamesForRepair(int places);
  void CheckRegistry();
  void CheckKeyBindings();
  void CheckLeftoverTempFile();
  void RepairFile(const std::string& file, FilePlan& plan);
};

// `game`: the game whose lock guards the file; -1 for the registry.
void Checker::CheckRecordFile(const std::string& file, const RecordLayout& layout, int game,
                              const std::function<bool(const FieldSpec&, const RawRecord&)>& checked,
                              const std::function<std::string(const RawRecord&, int64_t)>& label) {
  const int64_t size = platform::FileSizeOf(file);
  if (size < 0) return;
  // A file the directory's owner may not read or write (left by a run as
  // root or as another account) stops the next caller with error 5.
  if (const std::string why = platform::DirectoryOwnerAccessProblem(file); !why.empty())
    Add(file + ": " + why + " (give it back with chown and chmod)");
  if (size % static_cast<int64_t>(layout.size) != 0) {
    const int64_t whole = size / static_cast<int64_t>(layout.size);
    FilePlan& plan = Plan(file, layout.size, std::max(game, 0));
    plan.cutTail = true;
    plan.problems.push_back(Add(file + ": " + std::to_string(size) + " bytes are not a whole number of " +
                                    std::to_string(layout.size) + "-byte records (a torn tail of " +
                                    std::to_string(size - whole * static_cast<int64_t>(layout.size)) + " bytes)",
                                true, std::max(game, 0)));
  }
  ScanRaw(file, layout.size, [&](const RawRecord& record, int64_t index) {
    if (game < 0 && index >= kMaxGames) return false;  // past the registry's places (reported apart)
    // The registry's records each belong to the game of their place.
    const int owner = game < 0 ? static_cast<int>(index + 1) : game;
    for (const FieldSpec& f : layout.fields) {
      if (!f.Checked() || !checked(f, record) || FieldSound(record, f)) continue;
      const bool mendable = f.mend != Mend::ReportOnly;
      const size_t at =
          Add(file + ": " + label(record, index) + ": " + f.name + " is " + std::to_string(FieldNumber(record, f)) +
                  (f.kind == FieldKind::PString ? " (its length byte)" : "") + ", outside " + RangeText(f),
              mendable, owner);
      if (!mendable) continue;
      FilePlan& plan = Plan(file, layout.size, std::max(game, 0));
      auto [it, fresh] = plan.patched.try_emplace(index, record);
      StoreFieldNumber(it->second, f, MendedValue(it->second, f));
      plan.problems.push_back(at);
    }
    return true;
  });
}

void Checker::CheckLocks(int places) {
  for (int n = 1; n <= std::max(places, kMaxGames); ++n) {
    if (!platform::PathExists(GameLockFileName(n))) continue;
    if (GameInUse(registry_, n)) {
      inPlay.insert(n);
      continue;
    }
    staleLocks_.push_back(n);
    const size_t at = Add(GameLockFileName(n) + ": a stale lock (no program holds it)", true, n);
    FilePlan& plan = Plan(GameLockFileName(n), 1, n);
    plan.remove = true;
    plan.problems.push_back(at);
  }
}

void Checker::CheckFilesOfNoGame(int n, std::string_view why) {
  for (const std::string& file : GameDataFileNames(n))
    if (platform::FileSizeOf(file) >= 0) Add(file + ": a file of " + std::string(why) + " (left as it is)");
}

void Checker::CheckRegistryAgainstPlayers(int n, const GameRecord& g) {
  const std::string file = PlayerFileName(n);
  const int64_t size = platform::FileSizeOf(file);
  const int64_t held = size < 0 ? 0 : size / static_cast<int64_t>(kPlanetRecordSize);
  const int listed = PlanetsListed(g);
  const std::string game = "game " + std::to_string(n);
  if (listed > held)
    Add(game + " lists " + std::to_string(listed) + " planets, but " + file +
        (size < 0 ? " does not exist" : " holds " + std::to_string(held)));
  if (held > listed)
    Add(file + " holds " + std::to_string(held) + " planets, but " + game + " lists " + std::to_string(listed) +
        " (a join cut short leaves one; the next join writes over it)");
  const RecordLayout planets = PlanetLayout();
  const FieldSpec& nameField = *FindField(planets, "planetName");
  ScanRaw(file, kPlanetRecordSize, [&](const RawRecord& planet, int64_t k) {
    if (k >= listed) return false;
    const std::string stored = FieldText(planet, nameField);
    if (stored != g.planetNames[k].view())
      Add(game + " lists planet " + Quoted(g.planetNames[k].view()) + " at position " + std::to_string(k + 1) + ", but " +
          file + " holds " + Quoted(stored) + " there");
    return true;
  });
}

// A planet name listed twice makes the second planet unreachable; an alias
// is shared only by the planets of one leader (a take-over lists the
// conqueror's user name and alias at the conquered planet's position).
void Checker::CheckNamesListedTwice(int n, const GameRecord& g) {
  const int listed = PlanetsListed(g);
  const std::string game = "game " + std::to_string(n);
  for (int i = 0; i < listed; ++i)
    for (int j = i + 1; j < listed; ++j) {
      const std::string at = " at positions " + std::to_string(i + 1) + " and " + std::to_string(j + 1);
      if (g.planetNames[i] == g.planetNames[j].view())
        Add(game + " lists planet " + Quoted(g.planetNames[i].view()) + " twice," + at);
      if (g.aliases[i] == g.aliases[j].view() && !(g.userNames[i] == g.userNames[j].view()))
        Add(game + " lists alias " + Quoted(g.aliases[i].view()) + " for two players, " +
            Quoted(g.userNames[i].view()) + " and " + Quoted(g.userNames[j].view()) + "," + at);
    }
}

void Checker::CheckGame(int n, const RawRecord& raw) {
  GameRecord g;
  DecodeRecord(raw.data(), g);
  const std::string label = "game " + std::to_string(n) + " " + Quoted(g.gameName.view());
  if (g.turn > g.lastTurnOfGame)
    Add(std::string(kGamesFileName) + ": " + label + ": turn " + std::to_string(g.turn) + " is past the last turn " +
        std::to_string(g.lastTurnOfGame));
  CheckRegistryAgainstPlayers(n, g);
  CheckNamesListedTwice(n, g);
  const auto all = [](const FieldSpec&, const RawRecord&) { return true; };
  const auto numbered = [](const RawRecord&, int64_t i) { return "record " + std::to_string(i + 1); };
  const RecordLayout planets = PlanetLayout();
  const FieldSpec& planetName = *FindField(planets, "planetName");
  CheckRecordFile(PlayerFileName(n), planets, n, all, [&](const RawRecord& r, int64_t i) {
    return "planet " + std::to_string(i + 1) + " " + Quoted(FieldText(r, planetName));
  });
  CheckRecordFile(MessageFileName(n), MessageLayout(), n, all, numbered);
  CheckRecordFile(NewsFileName(n), NewsLayout(), n, all, numbered);
  CheckRecordFile(TransactionFileName(n), TransactionLayout(), n, all, numbered);
  CheckRecordFile(AttackFileName(n), AttackLayout(), n, all, numbered);
  CheckRecordFile(AuctionFileName(n), AuctionLayout(), n, all, numbered);
  CheckActionJournals(n);
  const int64_t auctionSize = platform::FileSizeOf(AuctionFileName(n));
  if (auctionSize >= 2 * static_cast<int64_t>(kAuctionRecordSize))
    Add(AuctionFileName(n) + ": holds " + std::to_string(auctionSize / kAuctionRecordSize) +
        " lots; only the first is read");
}

// A caller's action a stopped door committed is stored by the next program
// that takes the game's lock (a repair's hold too); one that did not read
// back whole was put aside unstored.
void Checker::CheckActionJournals(int n) {
  if (const std::string bad = DamagedActionJournalFileName(n); platform::PathExists(bad))
    Add(bad + ": the journal of a caller's action that did not read back whole, put aside and not carried out "
              "(the game's files may lack that action; remove it once the game is checked)");
  if (!inPlay.count(n) && platform::PathExists(ActionJournalFileName(n)))
    notes.push_back(ActionJournalFileName(n) + ": a caller's action that a stopped door committed; the next "
                    "program to take game " + std::to_string(n) + "'s lock stores it");
}

void Checker::HoldGamesForRepair(int places) {
  // The bytes of a stale lock are saved before it is taken over.
  for (int n : staleLocks_) BackUp(GameLockFileName(n));
  // Stale locks are taken over (and so removed when they are released);
  // every other game is held so that no caller enters it meanwhile.
  for (int n = 1; n <= places; ++n)
    if (!inPlay.count(n) && !TryTakeGameLock(registry_, n)) inPlay.insert(n);
}

void Checker::Run() {
  const int places = GameCount(registry_);
  CheckLocks(places);
  if (repair_) HoldGamesForRepair(places);
  for (int n : inPlay) notes.push_back("game " + std::to_string(n) + " is in play on a node" +
                                       (repair_ ? ": its files are checked, not repaired" : ""));
  CheckRegistry();
  CheckKeyBindings();
  for (int n = places + 1; n <= kMaxGames; ++n) CheckFilesOfNoGame(n, "no game");
  CheckLeftoverTempFile();
}

// The registry: field ranges of every place that holds a game (a free place
// is an empty record), then each game's own files.
void Checker::CheckRegistry() {
  if (const std::string damage = RegistryDamage(registry_); !damage.empty())
    Add(damage + " (left as they are)");
  std::vector<RawRecord> records;
  ScanRaw(kGamesFileName, kGameRecordSize, [&](const RawRecord& r, int64_t index) {
    if (index >= kMaxGames) return false;
    records.push_back(r);
    return true;
  });
  CheckRecordFile(
      kGamesFileName, GameLayout(), -1,
      [](const FieldSpec& f, const RawRecord& r) {
        GameRecord g;
        DecodeRecord(r.data(), g);
        if (GamePlaceFree(g)) return f.name == "state";
        return f.entry < PlanetsListed(g);
      },
      [](const RawRecord& r, int64_t i) {
        GameRecord g;
        DecodeRecord(r.data(), g);
        return "game " + std::to_string(i + 1) + " " + Quoted(g.gameName.view());
      });
  for (int n = 1; n <= static_cast<int>(records.size()); ++n) {
    GameRecord g;
    DecodeRecord(records[n - 1].data(), g);
    if (GamePlaceFree(g))
      CheckFilesOfNoGame(n, "a free place");
    else
      CheckGame(n, records[n - 1]);
  }
}

// KEYS.DAT: whole records, sound lengths, and no name bound to two accounts
// (the door never binds one twice; a hand-edited or merged file may).
void Checker::CheckKeyBindings() {
  CheckRecordFile(
      kKeysFileName, KeyBindingLayout(), 0, [](const FieldSpec&, const RawRecord&) { return true; },
      [](const RawRecord& r, int64_t i) {
        KeyBindingRecord k;
        DecodeRecord(r.data(), k);
        return "binding " + std::to_string(i + 1) + " " + Quoted(k.userName.view());
      });
  std::map<std::string, int64_t> firstOfName;
  ScanRaw(kKeysFileName, kKeyBindingRecordSize, [&](const RawRecord& r, int64_t i) {
    KeyBindingRecord k;
    DecodeRecord(r.data(), k);
    const auto [at, fresh] = firstOfName.try_emplace(std::string(k.userName.view()), i);
    if (!fresh)
      Add(std::string(kKeysFileName) + ": binding " + std::to_string(i + 1) + " binds the name " +
          Quoted(k.userName.view()) + " of binding " + std::to_string(at->second + 1) + " to another account");
    return true;
  });
}

void Checker::CheckLeftoverTempFile() {
  if (platform::FileSizeOf(kTempFileName) < 0) return;
  if (!repair_ && RunLockHeld(registry_)) {
    notes.push_back("vanturn is running: TEMP.FIL is its work file");
    return;
  }
  const size_t at = Add(std::string(kTempFileName) + ": left behind by a turn run that stopped (the file it "
                                                     "would have replaced is intact)",
                        true);
  FilePlan& plan = Plan(kTempFileName, 1, 0);
  plan.remove = true;
  plan.problems.push_back(at);
}

// A new folder for the backup: the name asked for, or vantool-backup-<time>
// in the data directory (with -2, -3, ... when it exists already).
int MakeBackupFolder(std::string& dir) {
  if (!dir.empty()) return platform::MakeDirectory(dir);
  const platform::DateTime t = platform::CurrentClock().LocalNow();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04u%02u%02u-%02u%02u%02u", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  for (int k = 1;; ++k) {
    dir = "vantool-backup-" + std::string(stamp) + (k == 1 ? "" : "-" + std::to_string(k));
    const int error = platform::MakeDirectory(dir);
    if (error != 5 || !platform::PathExists(dir) || k >= 100) return error;
  }
}

bool Checker::BackUp(const std::string& file) {
  if (backedUp_.count(file)) return true;
  if (!backupMade_) {
    if (const int error = MakeBackupFolder(backup_); error != 0) {
      Err("cannot make the backup folder " + Shown(backup_) + ": " + platform::ErrorNumberText(error));
      return false;
    }
    backupMade_ = true;
  }
  if (const int error = platform::CopyFileBytes(file, backup_ + "/" + file); error != 0) {
    Err("cannot back up " + file + ": " + platform::ErrorNumberText(error));
    return false;
  }
  backedUp_.insert(file);
  return true;
}

void Checker::Repair() {
  // Stale locks last: removing one releases the game it guarded.
  std::vector<std::pair<const std::string*, FilePlan*>> order;
  for (auto& [file, plan] : plans)
    if (!plan.remove || file == kTempFileName) order.push_back({&file, &plan});
  for (auto& [file, plan] : plans)
    if (plan.remove && file != kTempFileName) order.push_back({&file, &plan});
  for (auto [file, plan] : order) RepairFile(*file, *plan);
  for (Problem& p : problems)
    if (p.outcome.empty()) p.outcome = "left for the sysop";
}

void Checker::RepairFile(const std::string& file, FilePlan& plan) {
  // Records of games a node plays stay as they are.
  std::vector<std::pair<int64_t, RawRecord>> records;
  for (auto& [index, bytes] : plan.patched) {
    const int owner = plan.game != 0 ? plan.game : static_cast<int>(index + 1);
    if (!inPlay.count(owner)) records.push_back({index, bytes});
  }
  std::vector<size_t> mended;
  for (size_t at : plan.problems) {
    if (!plan.remove && inPlay.count(problems[at].game))
      problems[at].outcome = "not repaired: the game is in play";
    else
      mended.push_back(at);
  }
  if (mended.empty()) return;
  if (!BackUp(file)) {
    for (size_t at : mended) problems[at].outcome = "not repaired: no backup";
    return;
  }
  if (plan.remove && file == kTempFileName) {
    EraseFile(file);
    Mark(plan, "removed");
  } else if (plan.remove) {
    // A stale game lock: held now by this run (taken over) or taken here,
    // and removed by its release.
    const int n = plan.game;
    if (HoldsGameLock(n) || TryTakeGameLock(registry_, n)) {
      ReleaseGameLock(n);
      Mark(plan, "removed");
    } else {
      Mark(plan, "not removed: a node took the game meanwhile");
    }
  } else {
    WriteRaw(file, plan.recordSize, records, plan.cutTail);
    for (size_t at : mended)
      problems[at].outcome = problems[at].text.find("torn tail") != std::string::npos ? "cut" : "clamped";
  }
}

}  // namespace

int CheckCommand(const GameContext& registry, const CommandLine& line) {
  const bool repair = line.Has("--repair");
  const std::string backup = line.Has("--backup") ? line.options.at("--backup") : "";
  if (!backup.empty() && platform::PathExists(backup)) {
    Err("the backup folder " + Shown(backup) + " exists already; name a new one");
    return kExitUsage;
  }
  if (line.Has("--backup") && !repair) {
    Err("--backup goes with --repair");
    return kExitUsage;
  }
  if (repair && !TryTakeRunLock(registry)) {
    Err("vanturn is running in this directory: nothing was repaired; try again when it has finished");
    return kExitLocked;
  }
  Checker checker(registry, repair);
  checker.SetBackupName(backup);
  checker.Run();
  if (repair) checker.Repair();
  if (!checker.BackupFolder().empty()) Out("Backup of the files before the repair: " + Shown(checker.BackupFolder()));
  for (const std::string& note : checker.notes) Out("note: " + note);
  int left = 0;
  for (const Problem& p : checker.problems) {
    Out(p.outcome.empty() ? p.text : p.text + " -- " + p.outcome);
    if (!repair || (p.outcome != "clamped" && p.outcome != "removed" && p.outcome != "cut")) ++left;
  }
  const size_t found = checker.problems.size();
  if (found == 0)
    Out("No damage found.");
  else if (!repair)
    Out(std::to_string(found) + (found == 1 ? " problem" : " problems") + " found.");
  else
    Out(std::to_string(found) + (found == 1 ? " problem" : " problems") + " found, " +
        std::to_string(found - static_cast<size_t>(left)) + " repaired, " + std::to_string(left) + " left.");
  return left == 0 ? kExitOk : kExitDamage;
}

}  // namespace tool
