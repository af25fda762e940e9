// The device root of the benchmark process: a temporary folder laid out like a device with
// the package's system themes installed, the settings file naming "Aqua Shine" and a user
// theme directory whose size a benchmark picks. Removed when the process ends.
#pragma once

#include <string>

namespace bench_device {

// Sets the process's device root on first use; its host path.
const std::string& host();
std::string hostPath(const std::string& devicePath);
// Makes the user theme directory hold `count` themes made in the app ("Theme 000000", ...).
// Each size is written once and put aside while another is in place.
void useUserThemes(int count);

} // namespace bench_device
