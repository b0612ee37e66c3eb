// Whole-file reads and replacements, for the text files other programs show
// (bulletins, the hall of fame) rather than the game's record files.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Reads the whole file into `bytes`; returns 0 or a run-time error number
// (2 when the file does not exist, 3 when a link is in its place).
int ReadWholeFile(const std::string& path, std::string& bytes);

// Whether a replacement waits until the new bytes are on the disk before the
// rename. Files made again from the game's data on every run (the score
// bulletins) need not: the rename still shows a reader the old file or the
// whole new one, and a power loss at worst leaves an older or empty copy the
// next run writes again.
enum class DiskWait { Before, None };

// Writes the bytes to a temporary file beside `path` (the same name with
// ".<process id>.tmp" added, made afresh: never a file or link already
// there), flushes it to the disk (unless `wait` is None)
// and renames it over `path`: a reader opens either the old file or the whole
// new one, never half of it. A link at `path` is replaced, never followed. Returns 0 or a run-time error number; on an
// error the temporary file is removed and `path` is left as it was.
int ReplaceWholeFile(const std::string& path, std::string_view bytes, DiskWait wait = DiskWait::Before);

// Removes such a file; 0 also when it was not there. Like the replacement it
// is no change of the game's data (the failures tests inject leave it alone).
int RemoveWholeFile(const std::string& path);

}  // namespace platform
