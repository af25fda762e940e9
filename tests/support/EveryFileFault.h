// Runs an action once with each of its file operations failed in turn (the n-th operation
// fails, for every n), for each of ENOSPC, EIO and EACCES, and once more with no failure: the
// run in which the armed fault no longer fires ends the errno's series.
#pragma once

#include "fault/FileFault.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>

struct FileFaultRun {
  int errorNumber;
  long n;
  // The operation that failed, or nullptr in the run that had no failure.
  const char* operation;
  std::string describe() const {
    return operation == nullptr ? "no failure"
                                : "operation " + std::to_string(n) + " (" + operation +
                                      ") fails with errno " + std::to_string(errorNumber);
  }
};

// prepare() sets the files up, act() is the action, check(run) checks what it left. Returns
// the number of runs that had a failure.
template <class Prepare, class Act, class Check>
long forEveryFileFault(Prepare prepare, Act act, Check check) {
  long faulted = 0;
  for (int errorNumber : {ENOSPC, EIO, EACCES}) {
    for (long n = 1;; ++n) {
      if (n > 100000) {
        ADD_FAILURE() << "the action never ends its file operations";
        break;
      }
      prepare();
      FileFault::arm(n, errorNumber);
      act();
      FileFaultRun run{errorNumber, n, FileFault::fired()};
      FileFault::disarm();
      SCOPED_TRACE(run.describe());
      check(run);
      if (run.operation == nullptr) {
        break;
      }
      ++faulted;
    }
  }
  return faulted;
}
