// A device executable that makes its classes at run time, run as the platform runs an app:
// main up to UIApplicationMain, the application object of the class it names, and the
// launch; the guest checks weak references, deallocation and pools itself (abort on a miss).
#include "AppEmulation.h"

#include "support/TestDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#ifdef VANTREL_GUEST_DIR
namespace {

std::vector<std::uint8_t> guest(const std::string& name) {
  std::ifstream in(std::string(VANTREL_GUEST_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class AppExecutable : public testing::TestWithParam<GuestArch> {
protected:
  void SetUp() override { TestDevice::reset(); }
};

TEST_P(AppExecutable, IsAPieExecutableWhoseEntryIsMain) {
  std::string error;
  auto bytes = guest("app_classes");
  auto image = MachOImage::read(bytes, GetParam(), &error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->kind(), MachOImage::Kind::Executable);
  EXPECT_TRUE(image->positionIndependent());
  auto main = image->symbols().find("_main");
  ASSERT_NE(main, image->symbols().end());
  EXPECT_EQ(image->entry(), main->second); // the Thumb bit too on armv7
}

TEST_P(AppExecutable, RunsMainToUIApplicationMainAndLaunchesTheNamedClass) {
  auto report = AppEmulation::run(guest("app_classes"), GetParam(), true);
  ASSERT_EQ(report.error, "") << MachOImage::archName(GetParam());
  EXPECT_EQ(report.principal, "MiniApplication");
  EXPECT_EQ(report.delegate, "MiniApplication");
  // The two things the guest made and let go, the second when its pool was popped.
  EXPECT_EQ(report.deallocated, (std::vector<std::string>{"MiniThing", "MiniThing"}));
  auto launch = std::find_if(report.methods.begin(), report.methods.end(), [](const auto& m) {
    return m.selector == "applicationDidFinishLaunching:";
  });
  ASSERT_NE(launch, report.methods.end());
  EXPECT_EQ(launch->className, "MiniApplication");
  EXPECT_EQ(launch->types, "v@:@");
  EXPECT_FALSE(launch->classMethod);
  // The guest's dealloc reached NSObject's through its super send.
  EXPECT_NE(std::find(report.trace.messages.begin(), report.trace.messages.end(),
                      "-[NSObject dealloc] (super)"),
            report.trace.messages.end());
}

INSTANTIATE_TEST_SUITE_P(Slices, AppExecutable, testing::Values(GuestArch::Armv7, GuestArch::Arm64),
                         [](const auto& info) { return MachOImage::archName(info.param); });

} // namespace
#endif
