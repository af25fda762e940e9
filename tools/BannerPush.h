// One banner in the device's SpringBoard: presented, laid out and dumped, and the screen drawn
// to a picture when asked.
#pragma once

#include "DeviceTree.h"

#include <optional>
#include <string>

class BannerPush {
public:
  // Runs SpringBoard with the script `banner`, `dump` [, `shot`]; its standard output (the dump
  // line) goes to `output`. The shot is a host path. The process's exit status, or 1 with an
  // error when it could not run, was killed or printed no dump.
  static int run(const DeviceTree& device, const std::string& title, const std::string& message,
                 const std::optional<std::string>& shot, std::string* output, std::string* error);
};
