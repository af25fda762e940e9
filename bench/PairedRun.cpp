#include "PairedRun.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

double threadMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// The thread's processor time, user and system: on a shared machine, time spent waiting for a
// processor would count against whichever side was unlucky.
double timedMicroseconds(const PairedSide& side) {
  if (side.prepare) {
    side.prepare();
  }
  double start = threadMicroseconds();
  side.run();
  return threadMicroseconds() - start;
}

double median(std::vector<double> values) {
  auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

} // namespace

void runPaired(benchmark::State& state, const PairedSide& measure, const PairedSide& floor) {
  std::vector<double> measured, floors;
  bool measureFirst = true;
  for (auto _ : state) {
    if (measureFirst) {
      measured.push_back(timedMicroseconds(measure));
      floors.push_back(timedMicroseconds(floor));
    } else {
      floors.push_back(timedMicroseconds(floor));
      measured.push_back(timedMicroseconds(measure));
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
