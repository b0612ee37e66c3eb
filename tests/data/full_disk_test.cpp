// Appends that fail half-way, as on a full disk: the file size limit lets the
// write put part of a record on the disk and then refuses the rest. The file
// is cut back to its last whole record and the program stops with error 101.
#include <signal.h>
#include <sys/resource.h>

#include <functional>
#include <string>

#include "data/attacks.h"
#include "data/messages.h"
#include "data/planets.h"
#include "data_fixture.h"

namespace {

// Limits the size of every file the process writes while it lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  sighandler_t previousHandler_;
};

class FullDiskTest : public DataDirTest {};

TEST_F(FullDiskTest, AFailedAppendLeavesOnlyWholeRecords) {
  struct Case {
    std::string file;
    size_t recordSize;
    std::function<void()> append;
  };
  const Case cases[] = {
      {PlayerFileName(1), PlanetRecord::kSize, [this] { AppendPlanet(ctx, MakePlanet("Terra")); }},
      {NewsFileName(1), NewsRecord::kSize, [this] { AppendNewsRecord(ctx, NewsRecord{}); }},
      {MessageFileName(1), MessageRecord::kSize, [this] { AppendMessageRecord(ctx, MessageRecord{}); }},
      {AttackFileName(1), AttackRecord::kSize, [this] { AppendAttack(ctx, AttackRecord{}); }},
  };
  for (const Case& c : cases) {
    c.append();
    c.append();
    int stoppedWith = 0;
    {
      FileSizeLimit limit(2 * c.recordSize + c.recordSize / 2);
      try {
        c.append();
      } catch (const ProgramStopped& stop) {
        stoppedWith = stop.code;
      }
    }
    EXPECT_EQ(stoppedWith, 101) << c.file;
    EXPECT_EQ(FileSize(c.file), static_cast<int64_t>(2 * c.recordSize)) << c.file;
    // The file takes the next record in the slot the failed one was meant for.
    c.append();
    EXPECT_EQ(FileSize(c.file), static_cast<int64_t>(3 * c.recordSize)) << c.file;
  }
}

}  // namespace
