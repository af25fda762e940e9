// vantrel-sim: installs the package into a folder laid out like the device and runs the app
// and SpringBoard in it. `vantrel-sim help` lists the commands.
#include "DisplayText.h"
#include "SimCommandLine.h"
#include "ThemeTools.h"
#include "VantrelSim.h"

#include <cstdio>
#include <exception>
#include <fmt/core.h>
#include <new>

namespace {

int run(int argc, char** argv) {
  SimCommandLine commandLine;
  std::string error;
  if (!commandLine.parse({argv + 1, argv + argc}, &error)) {
    fmt::print(stderr, "vantrel-sim: {}\n{}", DisplayText::oneLine(error), commandLine.usage());
    return 2;
  }
  if (ThemeTools::handles(commandLine.command())) {
    return ThemeTools(commandLine, VantrelSim::stage()).run();
  }
  return VantrelSim(commandLine).run();
}

} // namespace

int main(int argc, char** argv) {
  // What no limit caught still ends in one line, and with the temporary folders removed.
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    fmt::print(stderr, "vantrel-sim: out of memory\n");
  } catch (const std::exception& e) {
    fmt::print(stderr, "vantrel-sim: {}\n", DisplayText::oneLine(e.what()));
  }
  return 1;
}
