// Times the data-file operations over a mailbox of many records in a scratch
// directory: appends, the presence scan, the reading walk (a block per open)
// and a transaction count, and a two-planet action through its journal. Each
// operation opens and closes its file as in play.
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <algorithm>

#include "data/game_action.h"
#include "data/messages.h"
#include "data/planets.h"
#include "data/records.h"
#include "data/transactions.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Report(const char* what, int64_t ops, double seconds) {
  std::printf("%-40s %8lld ops %8.3f s %10.1f us/op\n", what, static_cast<long long>(ops),
              seconds, seconds * 1e6 / static_cast<double>(ops));
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t records = argc > 1 ? std::atoll(argv[1]) : 5000;
  char tmpl[] = "/tmp/vanto-bench-XXXXXX";
  if (!mkdtemp(tmpl) || chdir(tmpl) != 0) return 1;
  GameContext ctx;  // game 1 of the bench directory
  ctx.game = 1;

  auto t = std::chrono::steady_clock::now();
  MessageRecord m;
  m.fromPlanet = "Caladan";
  for (int64_t i = 0; i < records; ++i) {
    m.toPlanet = i % 10 == 0 ? "Arrakis" : "Giedi";
    AppendMessageRecord(ctx, m);
  }
  Report("AppendMessageRecord", records, Seconds(t));

  t = std::chrono::steady_clock::now();
  const bool waiting = MessagesWaiting(ctx, "Nobody");
  Report("presence scan (whole file, one open)", records, Seconds(t));

  t = std::chrono::steady_clock::now();
  int64_t shown = 0;
  WalkMessages(ctx, "Arrakis", [&](MessageRecord&, int64_t) { return ++shown > 0; });
  Report("reading walk (a block per open)", records, Seconds(t));

  TransactionRecord tr;
  tr.toPlanet = "Arrakis";
  for (int64_t i = 0; i < records; ++i) AppendTransaction(ctx, tr);
  t = std::chrono::steady_clock::now();
  const int open = CountOpenTransactions(ctx, "Arrakis");
  Report("CountOpenTransactions (one scan)", records, Seconds(t));

  // A two-planet action as the door stores it: two planets and a news item
  // through the action's journal, each synced to the disk.
  ctx.record.playerCount = 2;
  ctx.record.planetNames[0] = "Caladan";
  ctx.record.planetNames[1] = "Arrakis";
  PlanetRecord a, b;
  a.planetName = "Caladan";
  b.planetName = "Arrakis";
  AppendPlanet(ctx, a);
  AppendPlanet(ctx, b);
  const int64_t actions = std::min<int64_t>(records, 200);
  NewsRecord news;
  news.toPlanet = "Arrakis";
  t = std::chrono::steady_clock::now();
  for (int64_t i = 0; i < actions; ++i) {
    ActionScope action(ctx);
    a.credits = static_cast<int32_t>(i);
    b.credits = static_cast<int32_t>(-i);
    SavePlanet(ctx, a);
    SavePlanet(ctx, b);
    AppendNewsRecord(ctx, news);
    action.Commit();
  }
  Report("two-planet action (journal, synced)", actions, Seconds(t));
  t = std::chrono::steady_clock::now();
  for (int64_t i = 0; i < actions; ++i) {
    SavePlanet(ctx, a);
    SavePlanet(ctx, b);
    AppendNewsRecord(ctx, news);
  }
  Report("the same three writes unjournalled", actions, Seconds(t));

  std::filesystem::remove_all(tmpl);
  return waiting || shown != (records + 9) / 10 || open != records ? 1 : 0;
}
