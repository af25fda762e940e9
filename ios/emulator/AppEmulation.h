// Runs one slice of the device's Vantrel app as the platform would: main up to
// UIApplicationMain (which never returns: the class names it is given are kept and the
// harness takes over under its frame), the application object of the principal class, its
// own delegate when the delegate class is the same, applicationDidFinishLaunching:, then
// the platform's steps on the main screen (AppSteps), each in its own autorelease pool.
#pragma once

#include "AppSteps.h"
#include "EmulationTrace.h"
#include "MachOImage.h"
#include "ObjcRuntimeModel.h"

#include <set>
#include <span>
#include <string>
#include <vector>

class AppEmulation {
public:
  struct Report {
    std::string error; // empty when every step ran to its end
    EmulationTrace trace;
    std::set<std::string> unmodelled;
    // The principal and delegate class names main passed to UIApplicationMain.
    std::string principal, delegate;
    std::vector<ObjcRuntimeModel::AddedMethod> methods;
    std::vector<std::string> deallocated;
    nlohmann::json steps; // what AppSteps saw, up to a failure
  };

  // The device root must be set. argv[0] is the app's path on the device.
  static Report run(std::span<const std::uint8_t> executable, GuestArch arch,
                    const AppSteps::Plan& plan, bool keepMessages);
};
