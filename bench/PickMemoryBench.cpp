// Peak memory of picking a photo in the app: the app's largest resident size over a script that
// picks the 8-megapixel photo, beside the same script stopped just before the pick. The app runs
// as on the device, in its own process under vantrel-sim; wait4 reports the largest resident
// size of the process tree it waited for.
#include "BenchPhoto.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!(out << bytes).flush()) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

// Runs vantrel-sim with these arguments; the largest resident size it and its children had, KiB.
long runSimulator(const std::vector<std::string>& arguments) {
  std::vector<std::string> all{VANTREL_SIM_PATH};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : all) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  if (spawned != 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    throw std::runtime_error("vantrel-sim " + arguments.front() + " failed");
  }
  return usage.ru_maxrss;
}

void BM_PickPeakMemory(benchmark::State& state) {
  fs::path folder = fs::temp_directory_path() / ("vantrel-pick-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string device = (folder / "device").string();
  writeFile(folder / "Photo.jpg", bench_photo::jpeg());
  const std::string steps = "tap \"New Theme\"\ntap Create\ntap \"Choose Background\"\n";
  writeFile(folder / "before.events", steps);
  writeFile(folder / "pick.events", steps + "tap Photo.jpg\ntap Choose\n");
  long before = 0, pick = 0;
  try {
    runSimulator({"install", "--device", device});
    runSimulator({"addmedia", "--device", device, (folder / "Photo.jpg").string()});
    for (auto _ : state) {
      before = runSimulator(
          {"launch", "--device", device, "--events", (folder / "before.events").string()});
      pick = runSimulator(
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
