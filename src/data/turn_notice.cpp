/*
 * Writes, parses and looks up the per-game deadlines that a turn run announces to the doors. The
 * text form goes out through TurnNoticeText and comes back through ParseTurnNotice, so the two
 * must change together. Both lookups go through ReadLiveNotice, which drops deadlines when the run
 * lock is not held. TurnNoticeReader remembers the last notice for repeated polling, while
 * TurnDeadlinePassed reads afresh each time.
 */
#include "data/turn_notice.h"

#include <charconv>

#include "data/run_lock.h"
#include "platform/clock.h"
#include "platform/whole_files.h"

namespace {

// The notice is a few lines; anything much larger is not ours.
constexpr size_t kLargestNotice = 64 * 1024;

std::string NoticePath(const GameContext& registry) { return GamePath(registry, kTurnNoticeFileName); }

// Takes a number off the front of the text, so calls can be chained along a line. A value too
// large for 64 bits fails like a missing one.
bool ReadNumber(std::string_view& text, int64_t& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return false;
  text.remove_prefix(static_cast<size_t>(end - text.data()));
  return true;
}

bool ReadWord(std::string_view& text, std::string_view word) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (text.substr(0, word.size()) != word) return false;
  text.remove_prefix(word.size());
  return true;
}

// The notice as the file holds it now, when a run that still holds the run
// lock wrote it; empty otherwise.
TurnNotice ReadLiveNotice(const GameContext& registry) {
  std::string text;
  if (platform::ReadWholeFile(NoticePath(registry), text) != 0 || text.size() > kLargestNotice) return {};
  TurnNotice notice = ParseTurnNotice(text);
  // The lock is looked at only when there are deadlines to confirm; an empty notice gives the same
  // answer either way.
  if (!notice.deadlines.empty() && !RunLockHeld(registry)) return {};
  return notice;
}

}  // namespace

std::string TurnNoticeText(const TurnNotice& notice) {
  std::string text;
  for (const auto& [game, deadline] : notice.deadlines)
    text += "game " + std::to_string(game) + " until " + std::to_string(deadline) + "\n";
  return text;
}

TurnNotice ParseTurnNotice(std::string_view text) {
  TurnNotice notice;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack its newline; then the rest of the text is taken, which also ends the
    // loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    int64_t game = 0, deadline = 0;
    // The game number is checked before it is narrowed to int. If a game is listed twice, the
    // later line wins.
    if (ReadWord(line, "game") && ReadNumber(line, game) && ReadWord(line, "until") && ReadNumber(line, deadline) &&
        game >= 1 && game <= kMaxGames)
      notice.deadlines[static_cast<int>(game)] = deadline;
  }
  return notice;
}

int WriteTurnNotice(const GameContext& registry, const TurnNotice& notice) {
  if (notice.deadlines.empty()) {
    RemoveTurnNotice(registry);
    return 0;
  }
  // No wait for the disk: the notice matters only while this run lasts.
  return platform::ReplaceWholeFile(NoticePath(registry), TurnNoticeText(notice), platform::DiskWait::None);
}

void RemoveTurnNotice(const GameContext& registry) { platform::RemoveWholeFile(NoticePath(registry)); }

int64_t TurnNoticeReader::DeadlineOf(const GameContext& registry, int game) {
  // The stamp is taken before the file is read. If the file is replaced between the two, the next
  // call sees another stamp and reads again.
  const platform::FileStamp stamp = platform::StampOf(NoticePath(registry));
  if (!(stamp == stamp_)) {
    stamp_ = stamp;
    notice_ = stamp.exists ? ReadLiveNotice(registry) : TurnNotice{};
  }
  const auto it = notice_.deadlines.find(game);
  return it == notice_.deadlines.end() ? -1 : it->second;
}

bool TurnDeadlinePassed(const GameContext& registry, int game) {
  if (!platform::PathExists(NoticePath(registry))) return false;
  const TurnNotice notice = ReadLiveNotice(registry);
  const auto it = notice.deadlines.find(game);
  // The deadline's own millisecond already counts as passed. A game not listed is open to entry.
  return it != notice.deadlines.end() && it->second <= platform::CurrentClock().WallMs();
}
