// The theme list with many user themes: a reload lays out only the rows on screen, and
// rebuilding the theme index costs about what listing the two folders costs.
#include "BenchDevice.h"
#include "HeapRoom.h"
#include "PairedRun.h"
#include "RootViewController.h"
#include "shared/ThemeStore.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <map>

namespace {

struct ListController : RootViewController {
  using RootViewController::countries;
  using RootViewController::directoryContents;
  using RootViewController::mainTableView;
};

// A controller whose theme index was built over `count` user themes (kept for the process).
ListController& controllerWith(int count,
                               bench_device::ThemeNames names = bench_device::ThemeNames::Short) {
  static std::map<std::pair<int, bench_device::ThemeNames>, std::shared_ptr<ListController>>
      controllers;
  bench_device::useUserThemes(count, names);
  auto& controller = controllers[{count, names}];
  if (controller == nullptr) {
    controller = std::make_shared<ListController>();
    controller->view();
  }
  return *controller;
}

// The reload over 100,000 user themes against the same over 10, each with its own set of
// themes in place.
void BM_ThemeListReload(benchmark::State& state) {
  UITableView& many = *controllerWith(100000).mainTableView;
  UITableView& few = *controllerWith(10).mainTableView;
  runPaired(state, {[] { bench_device::useUserThemes(100000); }, [&] { many.reloadData(); }},
            {[] { bench_device::useUserThemes(10); }, [&] { few.reloadData(); }});
  if (many.numberOfRowsInSection(1) != 100000 || few.numberOfRowsInSection(1) != 10 ||
      many.indexPathsForVisibleRows().empty()) {
    state.SkipWithError("the list does not show the user themes");
  }
}
BENCHMARK(BM_ThemeListReload)->MinTime(2);

std::size_t countEntries(const std::string& hostDir) {
  std::size_t count = 0;
  if (DIR* dir = ::opendir(hostDir.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      count += entry->d_name[0] != '\0';
    }
    ::closedir(dir);
  }
  return count;
}

// Rebuilding the theme index over 100,000 user themes against listing both folders with
// readdir; names of 12 bytes, or of 18 to 24 (range(0), range(1)).
void BM_ReloadThemeIndex(benchmark::State& state) {
  const auto names =
      state.range(0) == 0 ? bench_device::ThemeNames::Short : bench_device::ThemeNames::Long;
  ListController& controller = controllerWith(100000, names);
  const std::string user = bench_device::hostPath(ThemeStore::kUserThemeDirectory);
  const std::string system = bench_device::hostPath(ThemeStore::kSystemThemeDirectory);
  std::size_t entries = 0;
  heap_room::make();
  runPaired(state, {nullptr, [&] { controller.reloadThemeIndex(); }},
            {nullptr, [&] { entries = countEntries(user) + countEntries(system); }});
  if (controller.directoryContents->count() != 100000 || entries < 100000) {
    state.SkipWithError("the index does not hold every user theme");
  }
}
BENCHMARK(BM_ReloadThemeIndex)->ArgName("long_names")->Arg(0)->Arg(1)->MinTime(4);

} // namespace
