// vantrel-app-steps: the host build of the app taken through the same steps as the device's
// app under emulation (vantrel-emu app), for the differential test; prints one line of JSON.
//   vantrel-app-steps --device DIR [--photo NAME]     NAME: a picture of the device's library
#include "AppSteps.h"

#include "Foundation/DeviceRoot.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIApplicationDelegate.h"
#include "UIKit/UIApplicationFactory.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {
// What the app's main passes to UIApplicationMain, principal and delegate alike.
constexpr const char* kApplicationClass = "VantrelApplication";
} // namespace

int main(int argc, char** argv) {
  std::string error;
  AppSteps::Plan plan;
  constexpr const char* kUsage = "usage: vantrel-app-steps --device DIR [--photo NAME]\n";
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if ((argc != 3 && argc != 5) || std::string(argv[1]) != "--device" ||
      (argc == 5 && std::string(argv[3]) != "--photo")) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (argc == 5) {
    plan.photo = argv[4];
  }
  if (!DeviceRoot::setPath(argv[2], &error)) {
    // The reason names the folder.
    std::fprintf(stderr, "vantrel-app-steps: %s\n", error.c_str());
    return 1;
  }
  Strong<NSObject> object =
      UIApplicationMakeObject(reinterpret_cast<Class>(objc_getClass(kApplicationClass)));
  auto* application = dynamic_cast<UIApplication*>(object.get());
  auto* delegate = dynamic_cast<UIApplicationDelegate*>(object.get());
  if (application == nullptr || delegate == nullptr) {
    std::fprintf(stderr, "vantrel-app-steps: no %s to launch\n", kApplicationClass);
    return 1;
  }
  nlohmann::json out = {{"principal", kApplicationClass},
                        {"delegate", kApplicationClass},
                        {"error", ""},
                        {"steps", nlohmann::json::array()}};
  application->setDelegate(delegate);
  try {
    delegate->applicationDidFinishLaunching(application);
    AppSteps::run(plan, &out["steps"]);
  } catch (const std::exception& e) {
    out["error"] = e.what();
  }
  application->setDelegate(nullptr);
  // A file name need not be UTF-8: such bytes are replaced rather than ending the report.
  std::puts(out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
  return out["error"] == "" ? 0 : 1;
}
