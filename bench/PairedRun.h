// A measure and its floor run in turn in one benchmark, as often as its loop runs, with the
// median processor time of each (the thread's, user and system) and their ratio as the
// benchmark's counters ("measure_us", "floor_us", "ratio"). Alternating, each going first every
// other time, keeps a machine whose load changes from favouring either side.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>

struct PairedSide {
  std::function<void()> prepare; // before each timed run, untimed; may be empty
  std::function<void()> run;
};

void runPaired(benchmark::State& state, const PairedSide& measure, const PairedSide& floor);
