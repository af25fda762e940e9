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

using nlohmann::json;

class AppExecutable : public testing::TestWithParam<GuestArch> {
protected:
  void SetUp() override {
    TestDevice::reset();
    TestDevice::makeFolder("/var/mobile/Library/Preferences");
    TestDevice::write("/var/mobile/Library/Vantrel/Alpha/Info.plist", "<plist/>");
    TestDevice::write("/var/mobile/Library/Vantrel/Beta/Info.plist", "<plist/>");
  }
  AppEmulation::Report run(const char* executable) {
    return AppEmulation::run(guest(executable), GetParam(), AppSteps::Plan{}, true);
  }
};

json userCells(const json& step) {
  return step["sections"][1]["cells"];
}

json cell(int row, const char* text, int accessoryType, int tag) {
  return {{"row", row},
          {"text", text},
          {"accessoryType", accessoryType},
          {"accessoryView", "UIButton"},
          {"tag", tag},
          {"editable", true}};
}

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
  auto report = run("app_classes");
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

TEST_P(AppExecutable, DrivesTheTableThroughTheGuestsDataSourceAndDelegate) {
  auto report = run("app_classes");
  ASSERT_EQ(report.error, "");
  ASSERT_EQ(report.steps.size(), 3u);
  json list = report.steps[0], select = report.steps[1], removed = report.steps[2];
  EXPECT_EQ(list["sections"][0], json::parse(R"({"title": "System", "rows": 0, "cells": []})"));
  EXPECT_EQ(list["sections"][1]["title"], "User");
  EXPECT_EQ(userCells(list), json::array({cell(0, "Alpha", 0, 0), cell(1, "Beta", 0, 1)}));
  // The selection wrote the settings, and the reload put the check mark on its row.
  EXPECT_EQ(userCells(select), json::array({cell(0, "Alpha", 3, 0), cell(1, "Beta", 0, 1)}));
  EXPECT_TRUE(TestDevice::exists("/var/mobile/Library/Preferences/org.vantrel.vantrel.plist"));
  EXPECT_EQ(userCells(removed), json::array({cell(0, "Beta", 0, 0)}));
  EXPECT_FALSE(TestDevice::exists("/var/mobile/Library/Vantrel/Alpha"));
}

// A binding that reads an index path's row with the section's selector shows the wrong
// names and tags, which the steps' report makes plain; the delete then reads past the list.
TEST_P(AppExecutable, ABindingFaultShowsInWhatTheTableShows) {
  auto good = run("app_classes");
  SetUp();
  auto bad = run("app_classes_row_selector");
  EXPECT_EQ(userCells(bad.steps[0]), json::array({cell(0, "Beta", 0, 1), cell(1, "Beta", 0, 1)}));
  EXPECT_NE(bad.steps, good.steps);
  EXPECT_EQ(bad.error, "tableView:commitEditingStyle:forRowAtIndexPath:: _objc_msgSend: "
                       "objectAtIndex: beyond the end");
}

TEST_P(AppExecutable, ALaunchThatCannotHappenSaysWhy) {
  const struct {
    const char* executable;
    const char* error;
  } cases[] = {
      {"app_classes_no_main", "main returned without calling UIApplicationMain"},
      {"app_classes_principal", "UIApplicationMain: no class MiniApplicaton"},
  };
  for (const auto& c : cases) {
    auto report = run(c.executable);
    EXPECT_EQ(report.error, c.error) << c.executable;
    EXPECT_TRUE(report.steps.is_null()) << c.executable;
  }
}

INSTANTIATE_TEST_SUITE_P(Slices, AppExecutable, testing::Values(GuestArch::Armv7, GuestArch::Arm64),
                         [](const auto& info) { return MachOImage::archName(info.param); });

} // namespace
#endif
