// BBSDEV.DRP as a BBS (or anyone who can write the file) hands it over: the
// input is the file, read by ParseBbsDev at a fixed moment.
//
// Checked: a fault names a line from 1 to 19 in words of the door's own
// (printable ASCII, never the file's bytes); a file read whole gives an alias
// of 1 to 39 characters that line input takes (or '?'), a key of 1 to 64
// bytes, a screen of 1 to 65535 columns and 1 to 255 rows, and a logoff time
// in the future.
#include <string_view>

#include "door/bbsdev.h"
#include "fuzz/harness.h"
#include "fuzz/targets.h"
#include "platform/cp437.h"

namespace {

constexpr int64_t kNow = 1798416000;  // 2026-12-28 00:00 UTC

}  // namespace

int FuzzBbsDev(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  BbsDevFile file;
  const BbsDevProblem problem = ParseBbsDev(bytes, kNow, file);
  if (problem.line != 0) {
    FUZZ_CHECK(problem.line >= 1 && problem.line <= 19);
    FUZZ_CHECK(!problem.what.empty());
    for (char c : problem.what) FUZZ_CHECK(c >= 0x20 && c <= 0x7E);
    return 0;
  }
  FUZZ_CHECK(!file.alias.empty() && file.alias.size() <= 39);
  for (char c : file.alias) FUZZ_CHECK(c == '?' || platform::LineInputCharacter(static_cast<uint8_t>(c)));
  FUZZ_CHECK(!file.key.empty() && file.key.size() <= 64);
  FUZZ_CHECK(file.width >= 1 && file.width <= 65535);
  FUZZ_CHECK(file.height >= 1 && file.height <= 255);
  FUZZ_CHECK(!file.logoffGiven || file.secondsLeft > 0);
  FUZZ_CHECK(file.comm != BbsDevFile::Comm::kSocket || file.socket >= 0);
  return 0;
}
