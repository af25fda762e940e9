// A measure and its floor run in turn in one benchmark, as often as its loop runs, with the
// median time of each (the thread's processor time, user and system, unless asked for the wall
// clock) and their ratio as the benchmark's counters ("measure_us", "floor_us", "ratio").
// Alternating, each going first every other time, keeps a machine whose load changes from favouring
// either side.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>

struct PairedSide {
  std::function<void()> prepare; // before each timed run, untimed; may be empty
  std::function<void()> run;
};

// What a side's time is: the thread's processor time, or the wall clock for sides that run
// whole processes.
enum class PairedClock { Thread, Wall };

void runPaired(benchmark::State& state, const PairedSide& measure, const PairedSide& floor,
               PairedClock clock = PairedClock::Thread);
