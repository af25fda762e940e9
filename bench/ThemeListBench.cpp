// The theme list with many user themes: a reload lays out only the rows on screen, and
// rebuilding the theme index costs about what listing the two folders costs.
#include "BenchDevice.h"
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
ListController& controllerWith(int count) {
  static std::map<int, std::shared_ptr<ListController>> controllers;
  bench_device::useUserThemes(count);
  auto& controller = controllers[count];
  if (controller == nullptr) {
    controller = std::make_shared<ListController>();
    controller->view();
  }
  return *controller;
}

void BM_ThemeListReload(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  ListController& controller = controllerWith(count);
  UITableView& table = *controller.mainTableView;
  for (auto _ : state) {
    table.reloadData();
  }
  if (table.numberOfRowsInSection(1) != count || table.indexPathsForVisibleRows().empty()) {
    state.SkipWithError("the list does not show the user themes");
  }
}
BENCHMARK(BM_ThemeListReload)->Arg(100000)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_ReloadThemeIndex(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  ListController& controller = controllerWith(count);
  for (auto _ : state) {
    controller.reloadThemeIndex();
  }
  if (controller.directoryContents->count() != static_cast<std::size_t>(count)) {
    state.SkipWithError("the index does not hold every user theme");
  }
}
BENCHMARK(BM_ReloadThemeIndex)->Arg(100000)->Unit(benchmark::kMillisecond);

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

// Listing both folders with readdir.
void BM_ReloadThemeIndexFloor(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  bench_device::useUserThemes(count);
  const std::string user = bench_device::hostPath(ThemeStore::kUserThemeDirectory);
  const std::string system = bench_device::hostPath(ThemeStore::kSystemThemeDirectory);
  std::size_t entries = 0;
  for (auto _ : state) {
    entries = countEntries(user) + countEntries(system);
    benchmark::DoNotOptimize(entries);
  }
  if (entries < static_cast<std::size_t>(count)) {
    state.SkipWithError("the folders do not hold the user themes");
  }
}
BENCHMARK(BM_ReloadThemeIndexFloor)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
