// Copied into a test device as an application's executable: prints what its main bundle says.
#include "Foundation/DeviceRoot.h"
#include "Foundation/NSBundle.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSString.h"

#include <cstdio>

int main(int argc, char** argv) {
  std::string error;
  // The root has to be set before the first lookup, and status 2 sets a refused root apart from a
  // finished run, which returns 0.
  if (argc > 1 && !DeviceRoot::setPath(argv[1], &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  NSBundle* bundle = NSBundle::mainBundle();
  // NSBundleTest compares these lines in this order, so an added or moved entry needs the same
  // change there.
  for (const Ref<NSString>& line :
       {bundle->bundlePath(), bundle->bundleIdentifier(),
        bundle->pathForResourceOfType("pinstripes", "png"),
        bundle->pathForResourceOfType("Info.plist", nullptr),
        bundle->pathForResourceOfType("missing", "png"),
        bundle->pathForResourceOfType("../Probe.app/pinstripes", "png"),
        NSString::stringWithFormat("%@", bundle->infoDictionary()->objectForKey("CFBundleName"))}) {
    // A null line still prints, as "(null)", so a missing resource keeps its place.
    std::printf("%s\n", NSString::stringWithFormat("%@", line)->UTF8String());
  }
  return 0;
}
