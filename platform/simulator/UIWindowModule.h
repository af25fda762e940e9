// The desktop window of --window: SDL lives in a module of its own beside the host library
// (libvantrel-window.so), loaded only when a window is asked for, so nothing else in the
// process depends on a display library.
#pragma once

#include <string>

class UISimulatorScreen;

// The module's entry points, extern "C" there and looked up by name.
// Opens the desktop's video system; false with a reason when there is no display.
using VantrelWindowOpenDisplayFunction = bool(std::string* error);
// Shows the screen in a window until it is closed; the exit status (1 when the window
// could not be made, the reason on standard error).
using VantrelWindowRunFunction = int(UISimulatorScreen* screen);

class UIWindowModule {
public:
  static constexpr const char* kFileName = "libvantrel-window.so";
  static constexpr const char* kOpenDisplaySymbol = "VantrelWindowOpenDisplay";
  static constexpr const char* kRunSymbol = "VantrelWindowRun";

  UIWindowModule() = default;
  UIWindowModule(const UIWindowModule&) = delete;
  UIWindowModule& operator=(const UIWindowModule&) = delete;

  // Loads the module from the host library's own folder and opens the display; false with
  // a reason when either cannot be done. The module stays loaded for the life of the process
  // (SDL's clean-up may run at exit).
  bool open(std::string* error);
  int run(UISimulatorScreen& screen) const;

private:
  void* _handle = nullptr;
  VantrelWindowRunFunction* _run = nullptr;
};
