// vantrel-sim run as a person runs it, for the benchmarks that time or weigh whole processes.
#pragma once

#include <string>
#include <vector>

namespace sim_process {

// Runs `program` (vantrel-sim when empty) with these arguments, its output to /dev/null;
// throws when it does not exit 0.
void run(const std::vector<std::string>& arguments, const std::string& program = {});
// Runs vantrel-sim with these arguments (as run does) under vantrel-peak-memory; the largest
// resident size of its process tree, in KiB.
long peakResidentKiB(const std::vector<std::string>& arguments);
void writeFile(const std::string& path, const std::string& bytes);

} // namespace sim_process
