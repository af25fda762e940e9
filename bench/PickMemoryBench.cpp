// Peak memory of picking a photo in the app: the app's largest resident size over a script that
// picks the 8-megapixel photo, beside the same script stopped just before the pick. The app runs
// as on the device, in its own process under vantrel-sim, started by vantrel-peak-memory, which
// reports the largest resident size of the process tree it waited for.
#include "BenchPhoto.h"
#include "SimProcess.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void BM_PickPeakMemory(benchmark::State& state) {
  fs::path folder = fs::temp_directory_path() / ("vantrel-pick-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string device = (folder / "device").string();
  sim_process::writeFile((folder / "Photo.jpg").string(), bench_photo::jpeg());
  const std::string steps = "tap \"New Theme\"\ntap Create\ntap \"Choose Background\"\n";
  sim_process::writeFile((folder / "before.events").string(), steps);
  sim_process::writeFile((folder / "pick.events").string(), steps + "tap Photo.jpg\ntap Choose\n");
  long before = 0, pick = 0;
  try {
    sim_process::run({"install", "--device", device});
    sim_process::run({"addmedia", "--device", device, (folder / "Photo.jpg").string()});
    for (auto _ : state) {
      before = sim_process::peakResidentKiB(
          {"launch", "--device", device, "--events", (folder / "before.events").string()});
      pick = sim_process::peakResidentKiB(
          {"launch", "--device", device, "--events", (folder / "pick.events").string()});
    }
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
  fs::remove_all(folder);
  state.counters["peak_MiB"] = static_cast<double>(pick) / 1024.0;
  state.counters["before_MiB"] = static_cast<double>(before) / 1024.0;
}
BENCHMARK(BM_PickPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
