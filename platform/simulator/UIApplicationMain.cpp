// The host's main loop: the event script (from a file, or line by line from standard input)
// and, with --window, the desktop window.
#include "UIKit/UIApplicationMain.h"
#include "Foundation/DeviceRoot.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIApplicationDelegate.h"
#include "UIKit/UIWindow.h"
#include "simulator/UIEventScript.h"
#include "simulator/UISimulatorScreen.h"
#include "simulator/UIWindowModule.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

struct HostOptions {
  std::optional<std::string> deviceRoot;
  std::optional<std::string> events;
  bool window = false;
};

// 0 when the options read well, else the exit status (the reason is on standard error).
int readOptions(int argc, char** argv, HostOptions* options) {
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--window") {
      options->window = true;
      continue;
    }
    if (arg != "--device-root" && arg != "--events") {
      continue; // the system passes other options too; they are not ours
    }
    if (i + 1 >= argc || argv[i + 1] == nullptr) {
      std::cerr << arg << " needs " << (arg == "--events" ? "a file or -" : "a folder") << '\n';
      return 2;
    }
    (arg == "--events" ? options->events : options->deviceRoot) = argv[++i];
  }
  return 0;
}

std::shared_ptr<NSObject> make(const char* name, std::string* error) {
  auto cls = reinterpret_cast<Class>(objc_getClass(name));
  if (cls == nullptr) {
    *error = std::string("UIApplicationMain: no class named \"") + name + "\"";
    return nullptr;
  }
  std::shared_ptr<NSObject> object = UIApplicationMakeObject(cls);
  if (!object) {
    *error = std::string("UIApplicationMain: class \"") + name +
             "\" has no factory (OBJC_APPLICATION_FACTORY)";
  }
  return object;
}

// The window's title: the executable's name.
std::string programName(int argc, char** argv) {
  std::string path = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

int UIApplicationMain(int argc, char** argv, const char* principalClassName,
                      const char* delegateClassName) {
  HostOptions options;
  if (int status = readOptions(argc, argv, &options); status != 0) {
    return status;
  }
  std::string error;
  if (options.deviceRoot && !DeviceRoot::setPath(*options.deviceRoot, &error)) {
    std::cerr << "--device-root: " << error << '\n';
    return 2;
  }
  // Before anything is launched: without a display, nothing runs.
  UIWindowModule windowModule;
  if (options.window && !windowModule.open(&error)) {
    std::cerr << "--window: " << error << '\n';
    return 1;
  }
  // A script from a file is read whole before the application starts; its commands are
  // checked once launch has registered the application's own.
  UIEventScript script;
  if (options.events && *options.events != "-" && !script.loadFile(*options.events, &error)) {
    std::cerr << error << '\n';
    return 1;
  }

  std::shared_ptr<NSObject> principal =
      make(principalClassName != nullptr ? principalClassName : "UIApplication", &error);
  auto* application = dynamic_cast<UIApplication*>(principal.get());
  if (principal && application == nullptr) {
    error = std::string("UIApplicationMain: \"") + principalClassName + "\" is not a UIApplication";
  }
  std::shared_ptr<NSObject> delegateObject;
  if (application != nullptr && delegateClassName != nullptr) {
    delegateObject =
        principalClassName != nullptr && std::strcmp(principalClassName, delegateClassName) == 0
            ? principal
            : make(delegateClassName, &error);
  }
  auto* delegate = dynamic_cast<UIApplicationDelegate*>(delegateObject.get());
  if (delegateObject && delegate == nullptr) {
    error = std::string("UIApplicationMain: \"") + delegateClassName +
            "\" is not a UIApplicationDelegate";
  }
  if (application == nullptr || (delegateClassName != nullptr && delegate == nullptr)) {
    std::cerr << error << '\n';
    return 1;
  }

  UIApplication::setSharedApplication(application);
  application->setDelegate(delegate);
  if (delegate != nullptr) {
    delegate->applicationDidFinishLaunching(application);
  }
  if (std::shared_ptr<UIWindow> window = UIWindow::keyWindow()) {
    window->layoutIfNeeded();
  }

  int status = 0;
  bool streamed = options.events && *options.events == "-";
  if (options.events && !streamed) {
    status = script.run(std::cout, std::cerr);
  }
  if (options.window) {
    // A streamed script runs alongside the window, line by line as it arrives.
    UISimulatorScreen screen(programName(argc, argv), streamed ? STDIN_FILENO : -1, status);
    int windowStatus = windowModule.run(screen);
    status = std::max(windowStatus, screen.status());
  } else if (streamed && ::isatty(STDIN_FILENO)) {
    // A person typing: a bad line is reported and the session goes on.
    status = UIEventScript::runTyped(std::cin, std::cout, std::cerr);
  } else if (streamed) {
    status = UIEventScript::runStreaming(std::cin, std::cout, std::cerr);
  }
  std::cout.flush();
  application->setDelegate(nullptr);
  UIApplication::setSharedApplication(nullptr);
  return status;
}
