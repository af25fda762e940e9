// A banner layout pass in SpringBoard with the hook, against reading its three files; and the
// memory that many passes leave behind.
#include "BannerPass.h"
#include "HeapRoom.h"
#include "PairedRun.h"
#include "SpringBoard/SBBulletinBannerView.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

// A pass over the theme in use (range(0): 0 "Aqua Shine", 1 a theme made from a photo).
void BM_BannerLayout(benchmark::State& state) {
  auto banner = banner_pass::makeBanner();
  banner_pass::useTheme(state.range(0) == 0 ? banner_pass::Theme::AquaShine
                                            : banner_pass::Theme::Photo);
  heap_room::make();
  runPaired(state, {nullptr, [&] { banner_pass::layoutPass(*banner); }},
            {nullptr, [] { benchmark::DoNotOptimize(banner_pass::floorPass()); }});
  if (!banner_pass::painted(*banner)) {
    state.SkipWithError("the hook did not paint the theme");
  }
}
BENCHMARK(BM_BannerLayout)->ArgName("photo")->Arg(0)->Arg(1)->MinTime(2);

// The heap in use, to the byte: resident size moves in steps of whole pages and arenas.
double heapInUseKiB() {
  struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / 1024.0;
}

// Heap in use after 1,000 passes and after 100,000 on one banner.
void BM_BannerLayoutMemory(benchmark::State& state) {
  auto banner = banner_pass::makeBanner();
  banner_pass::useTheme(banner_pass::Theme::AquaShine);
  double after1000 = 0, after100000 = 0;
  for (auto _ : state) {
    for (int pass = 0; pass < 100000; ++pass) {
      banner_pass::layoutPass(*banner);
      if (pass + 1 == 1000) {
        after1000 = heapInUseKiB();
      }
    }
    after100000 = heapInUseKiB();
  }
  state.counters["heap_1000_KiB"] = after1000;
  state.counters["heap_100000_KiB"] = after100000;
  state.counters["growth_bytes"] = (after100000 - after1000) * 1024.0;
}
BENCHMARK(BM_BannerLayoutMemory)->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);

} // namespace
