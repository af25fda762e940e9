// Device dylibs built here run under the emulator over the host platform: the banner a hook
// written over the runtime's C entry points leaves is the theme's, on both slices, and a
// binding fault (a float at the wrong width, a wrong selector, a struct result without
// _stret) is seen.
#include "BannerEmulation.h"

#include "Foundation/NSDictionary.h"
#include "Foundation/NSString.h"
#include "support/TestDevice.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <vector>

#ifdef VANTREL_GUEST_DIR
namespace {

using root = TestDevice;
using nlohmann::json;

const std::string kSettings = "/var/mobile/Library/Preferences/org.vantrel.vantrel.plist";
const std::string kAqua = "/Library/Application Support/Vantrel/Aqua Shine/Info.plist";
const std::string kAquaInfo = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>TitleColorR</key><real>0.25</real><key>TitleColorG</key><real>0.5</real>
<key>TitleColorB</key><real>0.75</real>
<key>MessageColorR</key><string>0.125</string><key>MessageColorG</key><integer>1</integer>
<key>BackgroundColorR</key><real>2</real><key>BackgroundColorB</key><real>0.5</real>
</dict></plist>
)";

std::vector<std::uint8_t> guest(const std::string& name) {
  std::ifstream in(std::string(VANTREL_GUEST_DIR) + "/" + name + ".dylib", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

const char* name(GuestArch arch) {
  return MachOImage::archName(arch);
}

struct Emulated {
  BannerEmulation::Report report;
  json banner;
  json subview(int i) const { return banner["subviews"][i]; }
};

Emulated emulate(const std::string& dylib, GuestArch arch) {
  Emulated run{BannerEmulation::run(guest(dylib), arch, "Title", "Message", true), nullptr};
  if (!run.report.banner.empty()) {
    run.banner = json::parse(run.report.banner);
  }
  return run;
}

class GuestDylib : public testing::TestWithParam<GuestArch> {
protected:
  void SetUp() override {
    root::reset();
    root::write(kAqua, kAquaInfo);
    root::makeFolder("/var/mobile/Library/Preferences");
  }
};

TEST_P(GuestDylib, PaintsTheThemeHooksAndRunsThePreviousLayout) {
  Emulated run = emulate("banner_hook", GetParam());
  ASSERT_EQ(run.report.error, "") << name(GetParam());
  EXPECT_TRUE(run.report.unmodelled.empty());
  EXPECT_EQ(run.report.trace.hooks,
            std::vector<std::string>{"-[SBBulletinBannerView layoutSubviews]"});
  EXPECT_EQ(run.report.trace.previous,
            std::vector<std::string>{"-[SBBulletinBannerView layoutSubviews]"});
  // No settings: the defaults are written, then read.
  EXPECT_EQ(run.report.trace.files,
            (std::vector<std::string>{"read " + kSettings, "exists " + kSettings,
                                      "write " + kSettings, "read " + kSettings, "read " + kAqua,
                                      "read /Library/Application Support/Vantrel/Aqua "
                                      "Shine/bannerbg@2x.png"}));
  EXPECT_TRUE(root::exists(kSettings));

  json image = run.subview(0), title = run.subview(1), message = run.subview(2);
  EXPECT_EQ(image["backgroundColor"], json::parse("[1.0, 0.0, 0.5, 1.0]")); // 2 is clamped
  EXPECT_EQ(image["frame"], json::parse("[0.0, 0.0, 320.0, 500.0]"));
  EXPECT_EQ(image["image"], nullptr);
  EXPECT_EQ(title["textColor"], json::parse("[0.25, 0.5, 0.75, 1.0]"));
  EXPECT_EQ(message["textColor"], json::parse("[0.125, 1.0, 0.0, 1.0]"));
  // SpringBoard's own layout placed the labels.
  EXPECT_EQ(title["frame"], json::parse("[10.0, 3.0, 300.0, 17.0]"));
}

TEST_P(GuestDylib, AColourPassedAtTheOtherWidthIsSeen) {
  Emulated good = emulate("banner_hook", GetParam());
  root::reset();
  root::write(kAqua, kAquaInfo);
  root::makeFolder("/var/mobile/Library/Preferences");
  Emulated bad = emulate("banner_hook_other_float", GetParam());
  ASSERT_EQ(bad.report.error, "");
  EXPECT_NE(bad.subview(1)["textColor"], good.subview(1)["textColor"]) << name(GetParam());
}

TEST_P(GuestDylib, AReferenceKeptOnEveryBannerIsSeen) {
  EXPECT_TRUE(emulate("banner_hook", GetParam()).report.references.empty());
  Emulated run = emulate("banner_hook_retain", GetParam());
  ASSERT_EQ(run.report.error, "");
  ASSERT_EQ(run.report.references.size(), 3u); // the three colours of the second banner
  EXPECT_NE(run.report.references[0].find("UIColor 0x"), std::string::npos);
  EXPECT_NE(run.report.references[0].find(": 1 reference(s) kept"), std::string::npos);
}

TEST_P(GuestDylib, AWrongSelectorStopsTheGuestAsTheDeviceWould) {
  Emulated run = emulate("banner_hook_wrong_selector", GetParam());
  EXPECT_EQ(run.report.error, "layoutSubviews: _objc_msgSend: unrecognized selector sent to "
                              "instance: -[UILabel setTextColour:]");
  EXPECT_TRUE(run.report.trace.previous.empty());
}

// Without _stret the result's address stands where self should: the device's objc_msgSend
// would take it for the receiver, and the emulation stops there.
TEST(GuestDylibArmv7, AStructResultWithoutStretIsSeen) {
  root::reset();
  Emulated run = emulate("banner_hook_no_stret", GuestArch::Armv7);
  EXPECT_NE(run.report.error.find("is no registered selector"), std::string::npos)
      << run.report.error;
  EXPECT_TRUE(run.report.trace.previous.empty());
}

// The old armv7 linker's shim for a Thumb tail call into an import jumps to twice its own
// address: the device would crash there, and so does the emulation.
TEST(GuestDylibArmv7, TheLinkersBrokenTailCallShimCrashes) {
  root::reset();
  Emulated run = emulate("banner_hook_tail_call", GuestArch::Armv7);
  EXPECT_NE(run.report.error.find("initialiser"), std::string::npos);
  EXPECT_NE(run.report.error.find("UC_ERR_FETCH_UNMAPPED"), std::string::npos) << run.report.error;
  EXPECT_TRUE(run.report.trace.hooks.empty());
  EXPECT_EQ(emulate("banner_hook_tail_call", GuestArch::Arm64).report.error, "");
}

TEST_P(GuestDylib, VariadicArgumentsOfEveryKindAreReadAsPassed) {
  Emulated run = emulate("format_probe", GetParam());
  ASSERT_EQ(run.report.error, "");
  auto written = NSDictionary::dictionaryWithContentsOfFile("/var/mobile/probe.plist");
  auto expected = NSString::stringWithFormat("%.3f|%d|%ld|%lld|%u|%x|%g|%s|%@|%c|%%|%5d|%@", 2.5,
                                             -7, -123456L, -9876543210LL, 4000000000u, 0xbeefu,
                                             1e-3, "text", "object"_ns, 'Z', 42, Ref<NSObject>());
  EXPECT_EQ(written->objectForKey("Formatted")->descriptionText(), expected->string());
  EXPECT_EQ(expected->string(),
            "2.500|-7|-123456|-9876543210|4000000000|beef|0.001|text|object|Z|%|   42|(null)");
}

INSTANTIATE_TEST_SUITE_P(Slices, GuestDylib, testing::Values(GuestArch::Armv7, GuestArch::Arm64),
                         [](const auto& info) { return std::string(name(info.param)); });

} // namespace
#endif
