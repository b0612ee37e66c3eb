// campaign-soak: plays random campaigns, one seed after the other, each in a
// child process of its own, until the time or the number of campaigns is up;
// prints every failure with its seed and the totals. Exit code 1 when a
// campaign failed.
//
//   campaign-soak [--seconds N] [--campaigns N] [--seed S] [--planets P]
//                 [--days D] [--windfalls none|door|all] [--rule-visits PERCENT]
//                 [--dir PATH] [--keep] [--trace]
// --seed S alone replays that one campaign; with --seconds or --campaigns it
// is the first seed of the run. --rule-visits gives the share of visits that
// call the rules directly instead of typing at the screens (default 30).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "campaign/campaign.h"

int main(int argc, char** argv) {
  double seconds = 120;
  long campaigns = -1;
  long firstSeed = 1;
  bool oneSeed = false, secondsGiven = false;
  int planets = 0;  // 0: 2 to 8, by seed
  int days = 12;
  campaign::Settings::Windfalls windfalls = campaign::Settings::Windfalls::kDoor;
  bool keep = false;  // keeps the files of passed campaigns too
  bool trace = false;  // each visit's keys and screens in visit-<n>.log
  int ruleVisits = 30;
  std::string dir = (std::filesystem::temp_directory_path() / "vanto-campaign-soak").string();
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--seconds") {
      seconds = std::atof(value());
      secondsGiven = true;
    }
    else if (a == "--campaigns") campaigns = std::atol(value());
    else if (a == "--seed") { firstSeed = std::atol(value()); oneSeed = true; }
    else if (a == "--planets") planets = std::atoi(value());
    else if (a == "--days") days = std::atoi(value());
    else if (a == "--windfalls") {
      const std::string w = value();
      windfalls = w == "none" ? campaign::Settings::Windfalls::kNone
                  : w == "all" ? campaign::Settings::Windfalls::kAll
                               : campaign::Settings::Windfalls::kDoor;
    }
    else if (a == "--rule-visits") ruleVisits = std::atoi(value());
    else if (a == "--dir") dir = value();
    else if (a == "--keep") keep = true;
    else if (a == "--trace") trace = true;
    else {
      std::fprintf(stderr, "unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if (oneSeed && campaigns < 0 && !secondsGiven) campaigns = 1;
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  long played = 0, failed = 0, daysPlayed = 0, visits = 0, ruleVisitsPlayed = 0;
  long long keys = 0;
  for (long seed = firstSeed; (campaigns < 0 || played < campaigns) && (campaigns >= 0 || elapsed() < seconds); ++seed) {
    campaign::Settings s;
    s.seed = static_cast<uint32_t>(seed);
    s.planets = planets > 0 ? planets : 2 + static_cast<int>(seed % 7);
    s.days = days;
    s.windfalls = windfalls;
    s.trace = trace;
    s.ruleVisits = ruleVisits;
    s.vanturn = VANTURN_BIN;
    s.directory = dir + "/seed-" + std::to_string(seed);
    const campaign::Outcome o = campaign::PlayCampaignIsolated(s, 120000);
    ++played;
    daysPlayed += o.days;
    visits += o.visits;
    ruleVisitsPlayed += o.ruleVisits;
    keys += o.keys;
    if (o.passed) {
      if (!keep) std::filesystem::remove_all(s.directory);
    } else {
      ++failed;
      const char* w = windfalls == campaign::Settings::Windfalls::kNone ? "none"
                      : windfalls == campaign::Settings::Windfalls::kAll ? "all"
                                                                          : "door";
      std::printf("FAILED %s\n  replay: bench/campaign-soak --seed %ld --days %d --planets %d --windfalls %s"
                  " --rule-visits %d (files kept in %s)\n",
                  o.failure.c_str(), seed, days, s.planets, w, ruleVisits, s.directory.c_str());
      std::fflush(stdout);
    }
  }
  std::printf("%ld campaigns, %ld campaign-days, %ld visits (%ld by the rules), %lld keys in %.1f s; %ld failed\n",
              played, daysPlayed, visits, ruleVisitsPlayed, keys, elapsed(), failed);
  return failed == 0 ? 0 : 1;
}
