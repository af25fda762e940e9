// Vantrel.dylib loaded into this process over a temporary device root: every banner layout
// paints the current theme, whatever the files hold, and SpringBoard's own layout still runs.
#include "Foundation/NSData.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSPropertyListSerialization.h"
#include "Foundation/NSString.h"
#include "SpringBoard/SBBulletinBannerView.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "shared/ThemeStore.h"
#include "support/EveryFileFault.h"
#include "support/ImageFixtures.h"
#include "support/TestDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <dlfcn.h>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>

namespace {

using root = TestDevice;

const std::string kSettings = ThemeStore::kSettingsPath;
const std::string kSystemDir = "/Library/Application Support/Vantrel/";
const std::string kUserDir = "/var/mobile/Library/Vantrel/";

using RGBA = std::array<double, 4>;
const RGBA kBlack{0, 0, 0, 1};

RGBA rgba(const std::shared_ptr<const UIColor>& color) {
  if (color == nullptr) {
    return {-1, -1, -1, -1};
  }
  return {color->red(), color->green(), color->blue(), color->alpha()};
}

// An XML property list dictionary; values are given as their XML elements.
std::string plist(const std::map<std::string, std::string>& entries) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
  for (const auto& [key, value] : entries) {
    out += "\t<key>" + key + "</key>\n\t" + value + "\n";
  }
  return out + "</dict>\n</plist>\n";
}
std::string real(double v) {
  return "<real>" + std::to_string(v) + "</real>";
}
std::string string(const std::string& v) {
  return "<string>" + v + "</string>";
}

std::map<std::string, std::string> themeColours(RGBA title, RGBA message,
                                                std::optional<RGBA> background) {
  std::map<std::string, std::string> info{
      {"TitleColorR", real(title[0])},     {"TitleColorG", real(title[1])},
      {"TitleColorB", real(title[2])},     {"MessageColorR", real(message[0])},
      {"MessageColorG", real(message[1])}, {"MessageColorB", real(message[2])},
  };
  if (background) {
    info["BackgroundColorR"] = real((*background)[0]);
    info["BackgroundColorG"] = real((*background)[1]);
    info["BackgroundColorB"] = real((*background)[2]);
  }
  return info;
}

// The colours 0.25/0.5/0.75 and friends are exact in float, so they compare exactly.
const RGBA kAquaTitle{1, 1, 1, 1};
const RGBA kAquaMessage{0.75, 0.875, 1, 1};
const RGBA kAquaBackground{0, 0.25, 0.5, 1};
const RGBA kUserColour{0.5, 0.25, 0.125, 1};

std::string picture() {
  return fixtures::png(640, 80, fixtures::gradient(640, 80, true));
}

void writeSettings(const std::string& current, const std::optional<std::string>& systemValue) {
  std::map<std::string, std::string> entries{{"CurrentTheme", string(current)}};
  if (systemValue) {
    entries["System"] = *systemValue;
  }
  root::write(kSettings, plist(entries));
}

// The device every case starts from: the folders a device has, the system theme "Aqua Shine"
// and a user theme "Mine" made by the app (no background colour keys).
void installDevice() {
  root::reset();
  root::makeFolder("/var/mobile/Library/Preferences");
  root::write(kSystemDir + "Aqua Shine/Info.plist",
              plist(themeColours(kAquaTitle, kAquaMessage, kAquaBackground)));
  root::write(kSystemDir + "Aqua Shine/bannerbg@2x.png", picture());
  auto mine = themeColours(kUserColour, kUserColour, std::nullopt);
  mine["CreatedUsingApp"] = string("YES");
  mine["Removable"] = real(1);
  root::write(kUserDir + "Mine/Info.plist", plist(mine));
  root::write(kUserDir + "Mine/bannerbg@2x.png", picture());
}

class BannerLayoutHook : public testing::Test {
protected:
  static void SetUpTestSuite() {
    root::host();
    // SpringBoard's class exists before the extension loads, as in SpringBoard.
    ASSERT_NE(SBBulletinBannerView::class_(), nullptr);
    std::string path = std::string(VANTREL_BINARY_DIR) + "/lib/Vantrel.dylib";
    static void* handle = dlopen(path.c_str(), RTLD_NOW);
    ASSERT_NE(handle, nullptr) << dlerror();
  }
  void SetUp() override { installDevice(); }

  // A banner as SpringBoard makes it, laid out once.
  static std::shared_ptr<SBBulletinBannerView> layOutBanner() {
    auto banner = std::make_shared<SBBulletinBannerView>("Mail", "You have new mail");
    banner->layoutSubviews();
    return banner;
  }
};

// What a banner shows after a layout.
struct Shown {
  RGBA title, message, background;
  bool picture;
};

Shown shown(const SBBulletinBannerView& banner) {
  return {rgba(banner.titleLabel()->textColor()), rgba(banner.messageLabel()->textColor()),
          rgba(banner.backgroundImageView()->backgroundColor()),
          banner.backgroundImageView()->image() != nullptr};
}

void expectShown(const SBBulletinBannerView& banner, const Shown& expected) {
  Shown s = shown(banner);
  EXPECT_EQ(s.title, expected.title);
  EXPECT_EQ(s.message, expected.message);
  EXPECT_EQ(s.background, expected.background);
  EXPECT_EQ(s.picture, expected.picture);
  // SpringBoard's own layout ran after the theme: the labels are in place, and the background
  // image view is 500 points high.
  EXPECT_EQ(banner.titleLabel()->frame(), CGRectMake(10, 3, 300, 17));
  EXPECT_EQ(banner.messageLabel()->frame(), CGRectMake(10, 20, 300, 17));
  EXPECT_EQ(banner.backgroundImageView()->frame(), CGRectMake(0, 0, 320, 500));
}

const Shown kAquaShine{kAquaTitle, kAquaMessage, kAquaBackground, true};
const Shown kMine{kUserColour, kUserColour, kBlack, true};
const Shown kNothing{kBlack, kBlack, kBlack, false};

TEST_F(BannerLayoutHook, FirstLayoutWritesTheDefaultSettingsAndShowsAquaShine) {
  ASSERT_FALSE(root::exists(kSettings));
  auto banner = layOutBanner();
  expectShown(*banner, kAquaShine);
  Ref<NSDictionary> settings = NSDictionary::dictionaryWithContentsOfFile(kSettings);
  EXPECT_EQ(settings->count(), 2u);
  EXPECT_EQ(settings->objectForKey("CurrentTheme")->descriptionText(), "Aqua Shine");
  EXPECT_EQ(settings->objectForKey("System")->descriptionText(), "YES");
  auto image = banner->backgroundImageView()->image();
  EXPECT_EQ(image->name(), "bannerbg@2x.png");
  EXPECT_EQ(image->scale(), 2);
  EXPECT_EQ(image->size(), CGSizeMake(320, 40));
}

TEST_F(BannerLayoutHook, SettingsPickTheThemeDirectory) {
  root::write(kSystemDir + "Mine/Info.plist", plist(themeColours(kAquaTitle, kAquaTitle, kBlack)));
  struct Case {
    const char* name;
    std::string current;
    std::optional<std::string> system; // the XML element, or no key
    Shown expected;
  };
  const Case cases[] = {
      {"system theme", "Aqua Shine", string("YES"), kAquaShine},
      {"user theme", "Mine", string("NO"), kMine},
      {"only the system holds it, System NO", "Aqua Shine", string("NO"), kNothing},
      {"System missing", "Mine", std::nullopt, kMine},
      {"System a number", "Mine", "<integer>1</integer>", kMine},
      {"System true", "Mine", "<true/>", kMine},
      {"System lower case", "Mine", string("yes"), kMine},
      {"no such theme", "Gone", string("YES"), kNothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeSettings(c.current, c.system);
    expectShown(*layOutBanner(), c.expected);
  }
}

// Integers from 2^63 to 2^64 - 1 are the unsigned values they are written as: a theme name of
// that number names its folder, and a colour component of that size is full.
TEST_F(BannerLayoutHook, IntegersPast2To63AreUnsigned) {
  const std::string name = "18446744073709551615";
  root::write(kUserDir + name + "/Info.plist",
              plist({{"TitleColorR", "<integer>9223372036854775808</integer>"},
                     {"TitleColorG", "<integer>18446744073709551615</integer>"},
                     {"MessageColorB", "<integer>0x8000000000000000</integer>"}}));
  root::write(kSettings, plist({{"CurrentTheme", "<integer>" + name + "</integer>"},
                                {"System", string("NO")}}));
  expectShown(*layOutBanner(), {{1, 1, 0, 1}, {0, 0, 1, 1}, kBlack, false});
}

TEST_F(BannerLayoutHook, ThemeWithoutPictureOrDescription) {
  root::write(kUserDir + "ColoursOnly/Info.plist",
              plist(themeColours(kUserColour, kAquaMessage, kAquaBackground)));
  root::write(kUserDir + "PictureOnly/bannerbg@2x.png", picture());
  writeSettings("ColoursOnly", string("NO"));
  expectShown(*layOutBanner(), {kUserColour, kAquaMessage, kAquaBackground, false});
  writeSettings("PictureOnly", string("NO"));
  expectShown(*layOutBanner(), {kBlack, kBlack, kBlack, true});
}

TEST_F(BannerLayoutHook, BackgroundImageViewKeepsItsPlaceAndBecomes500High) {
  auto banner = std::make_shared<SBBulletinBannerView>("Mail", "Hello");
  banner->backgroundImageView()->setFrame(CGRectMake(5, 6, 300, 12));
  banner->layoutSubviews();
  EXPECT_EQ(banner->backgroundImageView()->frame(), CGRectMake(5, 6, 300, 500));
  banner->layoutSubviews();
  EXPECT_EQ(banner->backgroundImageView()->frame(), CGRectMake(5, 6, 300, 500));
}

TEST_F(BannerLayoutHook, NothingIsCachedBetweenLayouts) {
  auto banner = layOutBanner();
  expectShown(*banner, kAquaShine);
  writeSettings("Mine", string("NO"));
  banner->layoutSubviews();
  expectShown(*banner, kMine);
  // The theme's own files are read again too.
  root::write(kUserDir + "Mine/Info.plist", plist(themeColours(kAquaTitle, kAquaTitle, kBlack)));
  std::filesystem::remove(root::hostPath(kUserDir + "Mine/bannerbg@2x.png"));
  banner->layoutSubviews();
  expectShown(*banner, {kAquaTitle, kAquaTitle, kBlack, false});
}

// A banner whose title and message are one label: the colour it ends with is the one set last.
class SharedLabelBannerView : public SBBulletinBannerView {
public:
  SharedLabelBannerView() : SBBulletinBannerView("Title", "Message") {
    _messageLabel = _titleLabel;
  }
};

TEST_F(BannerLayoutHook, MessageColourIsSetBeforeTitleColour) {
  auto banner = std::make_shared<SharedLabelBannerView>();
  banner->layoutSubviews();
  EXPECT_EQ(rgba(banner->titleLabel()->textColor()), kAquaTitle);
}

TEST_F(BannerLayoutHook, HostileFilesReadAsNothingAndLayoutStillRuns) {
  const std::string deep = std::string(200000, '(') + std::string(200000, ')');
  // A name whose text ("%@") would be 300 levels of indentation around 100,000 lines.
  std::string nestedName;
  for (int i = 0; i < 300; ++i) {
    nestedName += "<array>";
  }
  for (int i = 0; i < 100000; ++i) {
    nestedName += "<true/>";
  }
  for (int i = 0; i < 300; ++i) {
    nestedName += "</array>";
  }
  struct Case {
    const char* name;
    std::map<std::string, std::string> files; // device path -> bytes ("/": a folder)
    Shown expected;
  };
  const std::string aqua = kSystemDir + "Aqua Shine/";
  const Case cases[] = {
      {"garbage settings", {{kSettings, "\x01\x02garbage{{{"}}, kNothing},
      {"truncated settings",
       {{kSettings, plist({{"CurrentTheme", string("Aqua Shine")}}).substr(0, 60)}},
       kNothing},
      {"deeply nested settings", {{kSettings, deep}}, kNothing},
      {"oversized settings",
       {{kSettings, std::string(NSPropertyListSerialization::kMaximumFileSize + 1, ' ')}},
       kNothing},
      {"settings is a folder", {{kSettings, "/"}}, kNothing},
      {"settings not a dictionary", {{kSettings, "( \"Aqua Shine\", YES )"}}, kNothing},
      {"CurrentTheme a dictionary",
       {{kSettings, plist({{"CurrentTheme", "<dict/>"}, {"System", string("YES")}})}},
       kNothing},
      {"CurrentTheme nested 300 deep around 100,000 values",
       {{kSettings, plist({{"CurrentTheme", nestedName}, {"System", string("YES")}})}},
       kNothing},
      {"garbage Info.plist",
       {{aqua + "Info.plist", "<plist><dict><key>"}},
       {kBlack, kBlack, kBlack, true}},
      {"colours of the wrong type",
       {{aqua + "Info.plist", plist({{"TitleColorR", "<array/>"},
                                     {"MessageColorR", string("0.5")},
                                     {"BackgroundColorB", "<date>2013-01-01T00:00:00Z</date>"}})}},
       {kBlack, {0.5, 0, 0, 1}, kBlack, true}},
      {"colours out of range",
       {{aqua + "Info.plist", plist({{"TitleColorR", real(7)}, {"TitleColorG", real(-3)}})}},
       {{1, 0, 0, 1}, kBlack, kBlack, true}},
      {"picture claims 100000 x 100000",
       {{aqua + "bannerbg@2x.png", fixtures::pngClaiming(100000, 100000)}},
       {kAquaTitle, kAquaMessage, kAquaBackground, false}},
      {"picture is a decompression bomb",
       {{aqua + "bannerbg@2x.png", fixtures::pngBomb(6000, 6000)}},
       {kAquaTitle, kAquaMessage, kAquaBackground, false}},
      {"picture is garbage",
       {{aqua + "bannerbg@2x.png", "GIF89a nope"}},
       {kAquaTitle, kAquaMessage, kAquaBackground, false}},
      {"picture is a folder",
       {{aqua + "bannerbg@2x.png", "/"}},
       {kAquaTitle, kAquaMessage, kAquaBackground, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    installDevice();
    writeSettings("Aqua Shine", string("YES"));
    for (const auto& [path, bytes] : c.files) {
      std::filesystem::remove_all(root::hostPath(path));
      if (bytes == "/") {
        root::makeFolder(path);
      } else {
        root::write(path, bytes);
      }
    }
    expectShown(*layOutBanner(), c.expected);
    // A settings file that is there, however broken, is never replaced by the defaults.
    auto settings = c.files.find(kSettings);
    if (settings != c.files.end() && settings->second != "/") {
      EXPECT_EQ(NSData::dataWithContentsOfFile(kSettings)->bytes(), settings->second);
    }
  }
}

TEST_F(BannerLayoutHook, PictureThatDoesNotDecodeHasNoPixels) {
  root::write(kSystemDir + "Aqua Shine/bannerbg@2x.png", fixtures::pngClaiming(640, 80));
  auto banner = layOutBanner();
  // Only the header is read at layout: the image has a size; its pixels do not decode, so
  // nothing is drawn.
  expectShown(*banner, kAquaShine);
  EXPECT_EQ(banner->backgroundImageView()->image()->bitmap(), nullptr);
}

// A theme name comes from a file anyone may write: a name that is not one path component is
// a missing theme, and nothing is opened with it.
TEST_F(BannerLayoutHook, ThemeNameThatLeavesItsFolderIsMissing) {
  const auto colours = plist(themeColours(kAquaTitle, kAquaTitle, kAquaBackground));
  // Where each name would lead if it were used as a path.
  root::write("/etc/Info.plist", colours);
  root::write("/etc/bannerbg@2x.png", picture());
  root::write(kSystemDir + "Aqua Shine/nested/Info.plist", colours);
  root::write(kSystemDir + "Info.plist", colours);
  root::write("/var/mobile/Library/Info.plist", colours);
  struct Case {
    const char* name;
    std::string current;
  };
  const Case cases[] = {
      {"climbs out", "../../../etc"},
      {"two components", "Aqua Shine/nested"},
      {"dot", "."},
      {"dot dot", ".."},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeSettings(c.current, string(c.name == std::string("dot dot") ? "NO" : "YES"));
    expectShown(*layOutBanner(), kNothing);
  }
}

TEST_F(BannerLayoutHook, NoPreferencesFolderStillLaysOut) {
  std::filesystem::remove_all(root::hostPath("/var/mobile/Library/Preferences"));
  expectShown(*layOutBanner(), kNothing);
  EXPECT_FALSE(root::exists(kSettings));
}

} // namespace

// The first layout's default write, and a broken settings file, with every file operation of
// the layout failed in turn: the settings file is the old one or the defaults, a file that is
// there is never replaced, and the next layout shows the current theme.
TEST_F(BannerLayoutHook, EveryOperationOfALayoutFailedInTurn) {
  struct Case {
    const char* what;
    std::optional<std::string> settings; // nothing: no settings file
  };
  const Case cases[] = {{"no settings file", std::nullopt},
                        {"a broken settings file", std::string("<plist><dict><key>")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto prepare = [&] {
      installDevice();
      if (c.settings) {
        root::write(kSettings, *c.settings);
      }
    };
    std::shared_ptr<SBBulletinBannerView> banner;
    long runs = forEveryFileFault(
        prepare, [&] { banner = layOutBanner(); },
        [&](const FileFaultRun& run) {
          Ref<NSData> now = NSData::dataWithContentsOfFile(kSettings);
          if (c.settings) {
            EXPECT_EQ(now->bytes(), *c.settings);
            return;
          }
          Ref<NSDictionary> settings = NSDictionary::dictionaryWithContentsOfFile(kSettings);
          EXPECT_TRUE(now == nullptr ||
                      (settings->count() == 2 &&
                       settings->objectForKey("CurrentTheme")->descriptionText() == "Aqua Shine"));
          // With no file to read, the defaults name the theme, written or not; only a failed
          // look for the file, or a failed read of the theme itself, shows less.
          std::string failed = run.operation != nullptr ? run.operation : "";
          if (failed != "open (read)" && failed != "read" && failed != "stat" && failed != "list") {
            expectShown(*banner, kAquaShine);
          }
          expectShown(*layOutBanner(), kAquaShine);
        });
    std::cout << c.what << ": " << runs << " runs with an operation failed\n";
  }
}
