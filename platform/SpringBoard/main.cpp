// SpringBoard: loads the MobileSubstrate extensions meant for it, then runs the home screen.
#include "Foundation/DeviceRoot.h"
#include "SpringBoard.h"
#include "UIKit/UIApplicationMain.h"
#include "substrate/MSExtensionLoader.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  // The device root is needed before the extensions load, so it is taken here and not passed
  // on to UIApplicationMain, which sets it otherwise.
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--device-root") == 0) {
      if (i + 1 == argc) {
        std::fprintf(stderr, "SpringBoard: --device-root needs a folder\n");
        return 2;
      }
      std::string error;
      if (!DeviceRoot::setPath(argv[++i], &error)) {
        std::fprintf(stderr, "SpringBoard: --device-root: %s\n", error.c_str());
        return 2;
      }
      continue;
    }
    rest.push_back(argv[i]);
  }
  rest.push_back(nullptr);

  MSExtensionLoader::loadExtensions({SpringBoard::kBundleIdentifier, SpringBoard::kExecutableName});
  return UIApplicationMain(static_cast<int>(rest.size()) - 1, rest.data(), "SpringBoard",
                           "SpringBoard");
}
