// One banner in the device's SpringBoard: presented, laid out and dumped, and the screen drawn
// to a picture when asked.
#pragma once

#include "DeviceTree.h"

#include <optional>
#include <string>

class BannerPush {
public:
  struct Bulletin {
    std::string title, message;
    std::string bundleIdentifier; // of the sending app, whose icon shows; "" for none
  };

  // Runs SpringBoard with the script `banner`, `dump` [, `shot`]; its standard output (the dump
  // line) goes to `output`. The shot is a host path. The process's exit status, or 1 with an
  // error (SpringBoard's own reason, without the line of a script the user never wrote) when
  // it could not run, failed, was killed or printed no dump. SpringBoard's warnings of a run
  // that worked go to standard error.
  static int run(const DeviceTree& device, const Bulletin& bulletin,
                 const std::optional<std::string>& shot, std::string* output, std::string* error);
};
