// vantrel-peak-memory OUT PROGRAM [ARGS...]: runs the program and writes the largest resident
// size of its process tree (KiB) to OUT; exits as the program did.
//
// A process's peak as wait4 reports it starts from the memory of the process it was forked from
// (at exec the kernel keeps the larger of the two), so a benchmark that spawned the program
// itself would read its own size wherever the program stayed below it. This small process,
// started afresh, forks the program instead.
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: vantrel-peak-memory OUT PROGRAM [ARGS...]\n", stderr);
    return 2;
  }
  pid_t pid = ::fork();
  if (pid == 0) {
    ::execv(argv[2], argv + 2);
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) {
    std::perror("vantrel-peak-memory");
    return 1;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr || std::fprintf(out, "%ld\n", usage.ru_maxrss) < 0 || std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
