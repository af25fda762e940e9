// Runs a program installed in the device as its own process, with the device root given
// (--device-root, absolute). The program is opened inside the device without following links
// and run from that descriptor, so what runs is what the device holds; the platform's libraries
// it loads must be the device's own files too (no link there is followed).
#pragma once

#include "DeviceTree.h"

#include <string>
#include <string_view>
#include <vector>

class DeviceProcess {
public:
  static constexpr const char* kAppPath = "/Applications/Vantrel.app/Vantrel";
  static constexpr const char* kSpringBoardPath =
      "/System/Library/CoreServices/SpringBoard.app/SpringBoard";
  // What the programs load from the device's /usr/lib: the host platform, the window module.
  static constexpr const char* kPlatformLibraries[] = {"/usr/lib/libvantrel-host.so",
                                                       "/usr/lib/libvantrel-window.so"};

  // `label` names the program in errors ("app", "SpringBoard").
  DeviceProcess(const DeviceTree& device, const char* devicePath, const char* label);

  // Replaces this process with the program; returns only when it could not start.
  bool exec(const std::vector<std::string>& options, std::string* error) const;

  // Runs the program with `input` on its standard input, collecting its standard output, and
  // its standard error in `errors` (nullptr: its standard error is ours). Returns the
  // program's exit status, or -1 with an error when it could not start or was killed.
  int run(const std::vector<std::string>& options, std::string_view input, std::string* output,
          std::string* error, std::string* errors = nullptr) const;

  // The program's first line of complaint on standard error, as "what" rather than
  // "events:LINE: what": a line of a script that vantrel-sim wrote, not the user.
  static std::string reasonOf(const std::string& errors);

private:
  int openProgram(std::string* error) const;
  std::vector<std::string> arguments(const std::vector<std::string>& options) const;

  const DeviceTree& _device;
  const char* _devicePath;
  const char* _label;
};
