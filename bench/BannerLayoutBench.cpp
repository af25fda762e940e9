// A banner layout pass in SpringBoard with the hook, against reading its three files; and the
// memory that many passes leave behind.
#include "BannerPass.h"
#include "PairedRun.h"
#include "SpringBoard/SBBulletinBannerView.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

namespace {

void BM_BannerLayout(benchmark::State& state) {
  auto banner = banner_pass::makeBanner();
  runPaired(state, {nullptr, [&] { banner_pass::layoutPass(*banner); }},
            {nullptr, [] { benchmark::DoNotOptimize(banner_pass::floorPass()); }});
  if (!banner_pass::painted(*banner)) {
    state.SkipWithError("the hook did not paint the theme");
  }
}
BENCHMARK(BM_BannerLayout)->MinTime(2);

double residentMiB() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
      resident = 0;
    }
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) /
         (1024.0 * 1024.0);
}

// Resident memory after 1,000 passes and after 100,000 on one banner.
void BM_BannerLayoutMemory(benchmark::State& state) {
  auto banner = banner_pass::makeBanner();
  double after1000 = 0, after100000 = 0;
  for (auto _ : state) {
    for (int pass = 0; pass < 100000; ++pass) {
      banner_pass::layoutPass(*banner);
      if (pass + 1 == 1000) {
        after1000 = residentMiB();
      }
    }
    after100000 = residentMiB();
  }
  state.counters["rss_1000_MiB"] = after1000;
  state.counters["rss_100000_MiB"] = after100000;
  state.counters["growth_MiB"] = after100000 - after1000;
}
BENCHMARK(BM_BannerLayoutMemory)->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);

} // namespace
