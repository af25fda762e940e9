/*
 * Counts file operations and makes a chosen one fail, or kills the process there. Tests arm it by
 * call; otherwise an initializer arms it from the environment at process start. Both routes go
 * through setTarget, and fails() then compares each operation's number with the target. The state
 * is global to the process, so operations on all threads share one count.
 */
#include "FileFault.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Disarmed, a counted operation costs one relaxed load.
std::atomic<long> target{0};
std::atomic<long> counted{0};
std::atomic<int> errorToGive{0};
std::atomic<bool> failLater{false};
std::atomic<bool> noFlushes{false};
std::atomic<const char*> firedOperation{nullptr};
const char* reportPath = nullptr;
// Armed from the environment with KILL: the operation kills the process instead of failing.
bool killInstead = false;

void report(long n, const char* operation, int errorNumber) {
  if (reportPath == nullptr) {
    return;
  }
  char line[128];
  int length = std::snprintf(line, sizeof line, "%ld %s %d\n", n, operation, errorNumber);
  // Straight to the system: the report must not count, nor fail, itself.
  int fd = ::open(reportPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd >= 0) {
    ssize_t written = ::write(fd, line, static_cast<std::size_t>(length));
    (void)written;
    ::close(fd);
  }
}

// Arms from the environment when the process starts.
[[maybe_unused]] const bool fromEnvironment = [] {
  const char* setting = std::getenv("VANTREL_FILE_FAULT");
  if (setting == nullptr) {
    return false;
  }
  char* rest = nullptr;
  long n = std::strtol(setting, &rest, 10);
  // strtol leaves rest at the first character after the number, so "3:KILL" gives n = 3 and a
  // match on what follows the colon.
  killInstead = *rest == ':' && std::strcmp(rest + 1, "KILL") == 0;
  // EINTR serves as a nonzero value that passes the check below and appears in the report; 0 marks
  // a setting that cannot be used.
  int errorNumber = killInstead ? EINTR : *rest == ':' ? FileFault::errorNumberOf(rest + 1) : 0;
  if (n < 1 || errorNumber == 0) {
    std::fprintf(stderr, "VANTREL_FILE_FAULT: want N:ERRNO or N:KILL (N >= 1), not \"%s\"\n",
                 setting);
    return false;
  }
  // The path is set before arming, so that even a fault on the first operation is reported.
  reportPath = std::getenv("VANTREL_FILE_FAULT_REPORT");
  FileFault::arm(n, errorNumber);
  return true;
}();

void setTarget(long n, int errorNumber, bool later) {
  target.store(0, std::memory_order_relaxed);
  counted.store(0, std::memory_order_relaxed);
  firedOperation.store(nullptr, std::memory_order_relaxed);
  errorToGive.store(errorNumber, std::memory_order_relaxed);
  failLater.store(later, std::memory_order_relaxed);
  // The target is stored last, once the count and the other settings are ready. With n = 0 it
  // stays 0, which disarms.
  target.store(n, std::memory_order_release);
}

} // namespace

void FileFault::arm(long n, int errorNumber) {
  setTarget(n, errorNumber, false);
}

void FileFault::armFromThenOn(long n, int errorNumber) {
  setTarget(n, errorNumber, true);
}

void FileFault::skipFlushes(bool skip) {
  noFlushes.store(skip, std::memory_order_relaxed);
}

bool FileFault::flushesSkipped() {
  return noFlushes.load(std::memory_order_relaxed);
}

long FileFault::count() {
  return counted.load(std::memory_order_acquire);
}

const char* FileFault::fired() {
  return firedOperation.load(std::memory_order_acquire);
}

bool FileFault::fails(const char* operation) {
  long n = target.load(std::memory_order_relaxed);
  if (n == 0) {
    return false;
  }
  // The atomic increment gives each call its own number, so just one call equals n. After arm(3,
  // ENOSPC), calls 1 and 2 pass, 3 fails and 4 passes; after armFromThenOn, 4 fails too.
  long at = counted.fetch_add(1, std::memory_order_acq_rel) + 1;
  int errorNumber = errorToGive.load(std::memory_order_relaxed);
  // Later failures return before the report, so fired() keeps the first operation's name and only
  // one line is written.
  if (at > n && failLater.load(std::memory_order_relaxed)) {
    errno = errorNumber;
    return true;
  }
  if (at != n) {
    return false;
  }
  firedOperation.store(operation, std::memory_order_release);
  report(n, operation, errorNumber);
  if (killInstead) {
    // As a kill just before the operation: nothing after it runs, nothing is cleaned up.
    ::kill(::getpid(), SIGKILL);
  }
  // Set after report(), whose own system calls may change errno.
  errno = errorNumber;
  return true;
}

int FileFault::errorNumberOf(const char* name) {
  static constexpr struct {
    const char* name;
    int number;
  } kNames[] = {{"ENOSPC", ENOSPC}, {"EIO", EIO}, {"EACCES", EACCES}};
  for (const auto& known : kNames) {
    if (std::strcmp(name, known.name) == 0) {
      return known.number;
    }
  }
  char* end = nullptr;
  long number = std::strtol(name, &end, 10);
  // The whole text must be a number from 1 to 4095: "28" gives 28, while "28x" and an empty name
  // give 0.
  return *name != '\0' && *end == '\0' && number > 0 && number < 4096 ? static_cast<int>(number)
                                                                      : 0;
}
