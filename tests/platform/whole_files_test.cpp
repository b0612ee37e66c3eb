#include "platform/whole_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/pty_process.h"

namespace {

TEST(WholeFiles, ReplaceThenReadAndFailuresLeaveNothingBehind) {
  TempDir dir;
  const std::string path = dir.File("SCORES.TXT");
  std::string bytes;
  EXPECT_EQ(platform::ReadWholeFile(path, bytes), 2);
  ASSERT_EQ(platform::ReplaceWholeFile(path, "old\r\n"), 0);
  ASSERT_EQ(platform::ReplaceWholeFile(path, std::string(100000, 'x')), 0);
  ASSERT_EQ(platform::ReadWholeFile(path, bytes), 0);
  EXPECT_EQ(bytes, std::string(100000, 'x'));
  EXPECT_FALSE(dir.Exists("SCORES.TXT." + std::to_string(getpid()) + ".tmp"));
  // Without the wait for the disk: replaced all the same, nothing left beside it.
  ASSERT_EQ(platform::ReplaceWholeFile(path, "new\r\n", platform::DiskWait::None), 0);
  ASSERT_EQ(platform::ReadWholeFile(path, bytes), 0);
  EXPECT_EQ(bytes, "new\r\n");
  EXPECT_FALSE(dir.Exists("SCORES.TXT." + std::to_string(getpid()) + ".tmp"));

  // A directory in the way: the rename fails, the temporary file goes away.
  ASSERT_EQ(::mkdir(dir.File("HALLFAME.TXT").c_str(), 0755), 0);
  EXPECT_NE(platform::ReplaceWholeFile(dir.File("HALLFAME.TXT"), "x"), 0);
  EXPECT_FALSE(dir.Exists("HALLFAME.TXT." + std::to_string(getpid()) + ".tmp"));
  // A directory that does not exist.
  EXPECT_EQ(platform::ReplaceWholeFile(dir.File("none/SCORES.TXT"), "x"), 2);
}

}  // namespace
