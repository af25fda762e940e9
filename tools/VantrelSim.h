// The subcommands of vantrel-sim, over the device folder that the command line names.
#pragma once

#include "SimCommandLine.h"

#include <filesystem>
#include <string>

class DeviceTree;

class VantrelSim {
public:
  explicit VantrelSim(const SimCommandLine& commandLine) : _commandLine(commandLine) {}

  // Runs the command; the process's exit status. Errors go to standard error as one line.
  int run() const;

  // The staged package and system: <folder of this program>/../stage in the build tree, or
  // the device image that cmake --install put beside the installed program.
  static std::filesystem::path stage();

private:
  bool install(std::string* error) const;
  bool installPackage(std::string* error) const;
  bool uninstall(std::string* error) const;
  bool list(std::string* error) const;
  bool erase(std::string* error) const;
  bool addMedia(std::string* error) const;
  bool launch(const char* devicePath, const char* label, std::string* error) const;
  int push(std::string* error) const;
  int screenshot(std::string* error) const;

  const SimCommandLine& _commandLine;
};
