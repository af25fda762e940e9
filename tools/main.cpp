// vantrel-sim: installs the package into a folder laid out like the device and runs the app
// and SpringBoard in it. `vantrel-sim help` lists the commands.
#include "SimCommandLine.h"
#include "ThemeTools.h"
#include "VantrelSim.h"

#include <cstdio>
#include <fmt/core.h>

int main(int argc, char** argv) {
  SimCommandLine commandLine;
  std::string error;
  if (!commandLine.parse({argv + 1, argv + argc}, &error)) {
    fmt::print(stderr, "vantrel-sim: {}\n{}", error, SimCommandLine::usage());
    return 2;
  }
  if (ThemeTools::handles(commandLine.command())) {
    return ThemeTools(commandLine, VantrelSim::stage()).run();
  }
  return VantrelSim(commandLine).run();
}
