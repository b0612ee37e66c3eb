// Times the data-file operations over a mailbox of many records in a scratch
// directory: appends, the presence scan, the reading walk (a block per open)
// and a transaction count. Each operation opens and closes its file as in play.
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "data/messages.h"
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

  std::filesystem::remove_all(tmpl);
  return waiting || shown != (records + 9) / 10 || open != records ? 1 : 0;
}
