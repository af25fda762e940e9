// vantrel-sim run as a person runs it, for the benchmarks that time or weigh whole processes.
#pragma once

#include <string>
#include <vector>

namespace sim_process {

struct Usage {
  double wallMicroseconds;
  long peakResidentKiB; // of the largest process of the tree it waited for
};

// Runs `program` (vantrel-sim when empty) with these arguments, its output to /dev/null;
// throws when it does not exit 0.
Usage run(const std::vector<std::string>& arguments, const std::string& program = {});
void writeFile(const std::string& path, const std::string& bytes);

} // namespace sim_process
