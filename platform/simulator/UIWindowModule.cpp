/*
 * Loads the window library, looks up its two entry points, opens the display and later runs a
 * screen through the pointer it kept. Call run only after open has returned true.
 */
#include "UIWindowModule.h"

#include "HostModule.h"

bool UIWindowModule::open(std::string* error) {
  std::string reason;
  _handle = HostModule::load(kFileName, &reason);
  if (_handle == nullptr) {
    *error = "no window is available in this build (" + reason + ")";
    return false;
  }
  auto* openDisplay =
      HostModule::entry<VantrelWindowOpenDisplayFunction>(_handle, kOpenDisplaySymbol);
  _run = HostModule::entry<VantrelWindowRunFunction>(_handle, kRunSymbol);
  if (openDisplay == nullptr || _run == nullptr) {
    *error = std::string(kFileName) + " is not the window module";
    // Cleared so that run returns 1 even if only the display entry point was absent.
    _run = nullptr;
    return false;
  }
  return openDisplay(error);
}

int UIWindowModule::run(UISimulatorScreen& screen) const {
  return _run != nullptr ? _run(&screen) : 1;
}
