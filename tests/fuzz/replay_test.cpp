// Every file of the fuzz targets' seed corpus (fuzz/corpus/<target>/), and
// every crash libFuzzer left in fuzz/crashes/<target>/, run through the
// target's entry function. A broken property aborts the program with the
// check that failed; the file being replayed is named just before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/targets.h"

namespace {

struct Target {
  const char* name;
  int (*entry)(const uint8_t*, size_t);
};

constexpr Target kTargets[] = {
    {"bbsdev", FuzzBbsDev},
    {"command_line", FuzzCommandLine},
    {"dropfile", FuzzDropFile},
    {"key_decoder", FuzzKeyDecoder},
    {"online_doc", FuzzOnlineDoc},
    {"records", FuzzRecords},
    {"telnet", FuzzTelnet},
};

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  if (!std::filesystem::is_directory(dir)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

class Replay : public ::testing::TestWithParam<Target> {};

TEST_P(Replay, CorpusAndCrashes) {
  const Target& target = GetParam();
  const std::filesystem::path root = std::filesystem::path(VANTO_SOURCE_DIR) / "fuzz";
  const auto seeds = FilesIn(root / "corpus" / target.name);
  ASSERT_FALSE(seeds.empty()) << "no seed corpus for " << target.name;
  auto files = seeds;
  const auto crashes = FilesIn(root / "crashes" / target.name);
  files.insert(files.end(), crashes.begin(), crashes.end());
  for (const auto& file : files) {
    std::fprintf(stderr, "replaying %s\n", file.string().c_str());
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(target.entry(data.data(), data.size()), 0) << file;
  }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Replay, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
