/*
 * Checks what the main bundle reports, once for an application inside a device and once for this
 * test binary outside it. The main bundle belongs to the running executable, so the first case
 * copies the probe into an application folder, runs it as its own process and compares its printed
 * lines.
 */
#include "Foundation/NSBundle.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSString.h"
#include "support/TestDevice.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

std::string run(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[1024];
  // fgets keeps line ends, so the pieces join to the exact output, lines over 1023 bytes included.
  // A pipe that did not open gives "".
  while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    out += buffer;
  }
  if (pipe != nullptr) {
    pclose(pipe);
  }
  return out;
}

} // namespace

// The probe is copied into an application folder of a device and run there.
TEST(NSBundle, MainBundleIsTheExecutablesFolderInsideTheDevice) {
  const std::string device = TestDevice::host() + TestDevice::freshFolder();
  const std::string app = device + "/Applications/Probe.app";
  fs::create_directories(app);
  fs::copy_file(FOUNDATION_BUNDLE_PROBE, app + "/Probe");
  fs::permissions(app + "/Probe", fs::perms::owner_exec, fs::perm_options::add);
  TestDevice::writeHostFile(app + "/Info.plist",
                            "{ CFBundleIdentifier = org.vantrel.probe; CFBundleName = Probe; }");
  TestDevice::writeHostFile(app + "/pinstripes.png", "png");
  // The probe takes the fresh folder as its own root, so paths begin at "/Applications". The two
  // "(null)" lines are the missing image and the name with "..", which is refused although the
  // file exists.
  EXPECT_EQ(run("'" + app + "/Probe' '" + device + "'"), "/Applications/Probe.app\n"
                                                         "org.vantrel.probe\n"
                                                         "/Applications/Probe.app/pinstripes.png\n"
                                                         "/Applications/Probe.app/Info.plist\n"
                                                         "(null)\n"
                                                         "(null)\n"
                                                         "Probe\n");
}

// This test binary lies outside the device root: its bundle is nothing and finds nothing.
TEST(NSBundle, AnExecutableOutsideTheRootHasNoBundle) {
  // Called for its effect: with a root set, the nulls below come from where the binary lies.
  TestDevice::host();
  NSBundle* bundle = NSBundle::mainBundle();
  EXPECT_EQ(bundle->bundlePath(), nullptr);
  EXPECT_EQ(bundle->pathForResourceOfType("pinstripes", "png"), nullptr);
  EXPECT_EQ(bundle->infoDictionary(), nullptr);
  EXPECT_EQ(bundle->bundleIdentifier(), nullptr);
}
