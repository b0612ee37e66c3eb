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

// A bulletin gets the data files' modes: 0666 less the umask when new, the
// mode of the file it replaces after that (a sysop's chmod stays).
TEST(WholeFiles, ModesAsTheDataFiles) {
  TempDir dir;
  const std::string path = dir.File("SCORES.ANS");
  auto mode = [&] {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
  };
  const mode_t before = ::umask(002);
  ASSERT_EQ(platform::ReplaceWholeFile(path, "one"), 0);
  EXPECT_EQ(mode(), 0664u);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(platform::ReplaceWholeFile(path, "two"), 0);
  EXPECT_EQ(mode(), 0640u);
  ::umask(before);
}

}  // namespace
