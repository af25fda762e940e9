// The times a person waits for, from process start to exit: a banner pushed, the app started over
// many themes. Each beside its floor in the same run, on the wall clock.
#include "BenchDevice.h"
#include "PairedRun.h"
#include "SimProcess.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A device installed once for the process, with the scripts the benchmarks run.
struct SimDevice {
  fs::path folder = fs::temp_directory_path() / ("vantrel-time-" + std::to_string(::getpid()));
  std::string root = (folder / "device").string();
  std::string dumpScript = (folder / "dump.events").string();

  SimDevice() {
    fs::create_directories(folder);
    sim_process::run({"install", "--device", root});
    sim_process::writeFile(dumpScript, "dump\n");
  }
  ~SimDevice() { fs::remove_all(folder); }
};

const SimDevice& simDevice() {
  static const SimDevice device;
  return device;
}

void runProcesses(benchmark::State& state, const std::vector<std::string>& measure,
                  const std::vector<std::string>& floor, const std::string& floorProgram = {}) {
  try {
    runPaired(state, {nullptr, [&] { sim_process::run(measure); }},
              {nullptr, [&] { sim_process::run(floor, floorProgram); }}, PairedClock::Wall);
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}

// push with no picture, against /bin/true.
void BM_PushBanner(benchmark::State& state) {
  const SimDevice& device = simDevice();
  runProcesses(state, {"push", "--device", device.root, "Mail", "You have new mail"}, {},
               "/bin/true");
}
BENCHMARK(BM_PushBanner)->Iterations(60)->Unit(benchmark::kMillisecond);

// The app started over 100,000 user themes, against 10.
void BM_AppStart(benchmark::State& state) {
  const std::string& root = bench_device::host();
  const SimDevice& device = simDevice();
  try {
    static const bool installed = (sim_process::run({"install", "--device", root}), true);
    (void)installed;
    bench_device::useUserThemes(100000);
    bench_device::useUserThemes(10);
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return;
  }
  const std::vector<std::string> launch{"launch", "--device", root, "--events", device.dumpScript};
  try {
    runPaired(state,
              {[] { bench_device::useUserThemes(100000); }, [&] { sim_process::run(launch); }},
              {[] { bench_device::useUserThemes(10); }, [&] { sim_process::run(launch); }},
              PairedClock::Wall);
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}
BENCHMARK(BM_AppStart)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
