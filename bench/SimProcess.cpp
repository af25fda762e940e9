#include "SimProcess.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sim_process {

void run(const std::vector<std::string>& arguments, const std::string& program) {
  std::vector<std::string> all{program.empty() ? std::string(VANTREL_SIM_PATH) : program};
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
  if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    throw std::runtime_error(all.front() + " " + (arguments.empty() ? "" : arguments.front()) +
                             " failed");
  }
}

long peakResidentKiB(const std::vector<std::string>& arguments) {
  const std::string out =
      (std::filesystem::temp_directory_path() / ("vantrel-peak-" + std::to_string(::getpid())))
          .string();
  std::vector<std::string> all{out, VANTREL_SIM_PATH};
  all.insert(all.end(), arguments.begin(), arguments.end());
  run(all, VANTREL_PEAK_MEMORY_PATH);
  std::ifstream in(out);
  long kib = 0;
  if (!(in >> kib)) {
    throw std::runtime_error("no peak memory in " + out);
  }
  std::remove(out.c_str());
  return kib;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // Flushing here brings out late write errors, which the stream's destructor would swallow.
  if (!(out << bytes).flush()) {
    throw std::runtime_error("cannot write " + path);
  }
}

} // namespace sim_process
