/*
 * Runs a program to completion and returns its elapsed time and peak memory, or throws if it
 * cannot be started or does not exit with 0. A second helper writes the files such runs read.
 */
#include "SimProcess.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sim_process {

Usage run(const std::vector<std::string>& arguments, const std::string& program) {
  std::vector<std::string> all{program.empty() ? std::string(VANTREL_SIM_PATH) : program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  // These pointers lead into the strings of `all`, which must stay unchanged until the spawn.
  std::vector<char*> argv;
  for (std::string& argument : all) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  // posix_spawn does not search PATH, so argv[0] must be a usable path.
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  // The order matters: pid is waited for only after a successful spawn, and WEXITSTATUS means
  // something only after a normal exit, not a signal.
  if (spawned != 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    throw std::runtime_error(all.front() + " " + (arguments.empty() ? "" : arguments.front()) +
                             " failed");
  }
  std::chrono::duration<double, std::micro> wall = std::chrono::steady_clock::now() - start;
  return {wall.count(), usage.ru_maxrss};
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // Flushing here brings out late write errors, which the stream's destructor would swallow.
  if (!(out << bytes).flush()) {
    throw std::runtime_error("cannot write " + path);
  }
}

} // namespace sim_process
