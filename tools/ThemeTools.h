// The `theme` commands of vantrel-sim, for people who make themes: lint, preview and package.
// They read theme folders through the host platform, as the two deliverables read them.
#pragma once

#include "SimCommandLine.h"

#include <filesystem>
#include <string>

class ThemeTools {
public:
  ThemeTools(const SimCommandLine& commandLine, std::filesystem::path stage)
      : _commandLine(commandLine), _stage(std::move(stage)) {}

  static bool handles(const std::string& command) { return command.starts_with("theme "); }

  // Runs the command; the process's exit status (2 for a usage error found only now).
  int run() const;

private:
  int lint() const;
  bool preview(std::string* error) const;
  int package(std::string* error) const;

  const SimCommandLine& _commandLine;
  std::filesystem::path _stage;
};
