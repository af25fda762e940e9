// The device root of the benchmark process: a folder laid out like a device with the package's
// system themes installed, the settings file naming "Aqua Shine" and a user theme directory
// whose size a benchmark picks. The folder named by VANTREL_BENCH_DEVICE is kept, so that the
// next run finds its hundred thousand themes made; without it, a temporary folder is used and
// removed when the process ends.
#pragma once

#include <string>

namespace bench_device {

// Sets the process's device root on first use; its host path.
const std::string& host();
std::string hostPath(const std::string& devicePath);
enum class ThemeNames {
  Short, // "Theme 000000": 12 bytes
  Long,  // "Autumn Beach 000141": 18 to 24 bytes, as people name themes
};

// Makes the user theme directory hold `count` themes made in the app. Each set is written once
// and put aside while another is in place; the one in place when the process ends is put aside
// too. A count below 0 leaves none in place.
void useUserThemes(int count, ThemeNames names = ThemeNames::Short);

} // namespace bench_device
