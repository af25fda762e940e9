/*
 * Times two callables in alternating order inside one benchmark loop and reports the median of
 * each and their quotient as counters. Each pass adds one sample to both lists, so the medians
 * rest on equally many runs. An exception from a side leaves through runPaired before any counter
 * is set.
 */
#include "PairedRun.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

double microseconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// By default the thread's processor time, user and system: on a shared machine, time spent
// waiting for a processor would count against whichever side was unlucky.
double timedMicroseconds(const PairedSide& side, PairedClock clock) {
  if (side.prepare) {
    side.prepare();
  }
  // Thread time misses work done in child processes or other threads, so such sides need Wall.
  clockid_t id = clock == PairedClock::Wall ? CLOCK_MONOTONIC : CLOCK_THREAD_CPUTIME_ID;
  double start = microseconds(id);
  side.run();
  return microseconds(id) - start;
}

// Takes a copy because nth_element reorders it. Values must not be empty; for an even count the
// upper middle is taken: of 4 values, index 2, the third smallest.
double median(std::vector<double> values) {
  auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

} // namespace

void runPaired(benchmark::State& state, const PairedSide& measure, const PairedSide& floor,
               PairedClock clock) {
  std::vector<double> measured, floors;
  bool measureFirst = true;
  for (auto _ : state) {
    if (measureFirst) {
      measured.push_back(timedMicroseconds(measure, clock));
      floors.push_back(timedMicroseconds(floor, clock));
    } else {
      floors.push_back(timedMicroseconds(floor, clock));
      measured.push_back(timedMicroseconds(measure, clock));
    }
    measureFirst = !measureFirst;
  }
  if (measured.empty()) {
    return;
  }
  double measureMedian = median(measured), floorMedian = median(floors);
  state.counters["measure_us"] = measureMedian;
  state.counters["floor_us"] = floorMedian;
  state.counters["ratio"] = measureMedian / floorMedian;
}
