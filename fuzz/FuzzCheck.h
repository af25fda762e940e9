// A property a fuzz target holds for every input: when it fails, the input is a finding, so the
// process stops at once with the reason and the fuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                                                \
  do {                                                                                             \
    if (!(condition)) {                                                                            \
      std::fprintf(stderr, "%s:%d: fuzz check failed: %s (%s)\n", __FILE__, __LINE__, what,        \
                   #condition);                                                                    \
      std::abort();                                                                                \
    }                                                                                              \
  } while (0)
