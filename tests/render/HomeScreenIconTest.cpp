// SpringBoard's home screen draws the installed app's own icon from its bundle, and the
// placeholder whenever the bundle gives none that reads; one process sees each change.
#include "RenderScreens.h"

#include "Foundation/NSDictionary.h"
#include "Foundation/NSPropertyListSerialization.h"
#include "UIKit/ImageCodec.h"
#include "UIKit/internal/UIBundleIcon.h"
#include "render/ScreenRenderer.h"
#include "support/ImageFixtures.h"
#include "support/TestDevice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

namespace {

using root = TestDevice;
using screens::BannerScreen;

// A path on the test device. TestDevice::hostPath turns it into the host path wherever
// std::filesystem or mkfifo touches it directly.
const std::string kBundle = "/Applications/Vantrel.app";
// Vantrel's place on the grid, in pixels at scale 2: the third row's second icon.
constexpr int kIconX = 92 * 2, kIconY = 203 * 2, kIconPixels = 57 * 2;

// Reads in binary so that PNG bytes arrive unchanged. A file that can't be opened gives an empty
// string, not an error.
std::string resource(const std::string& name) {
  std::ifstream in(std::string(VANTREL_SOURCE_DIR) + "/app/Resources/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Builds a new screen on each call, so the picture reflects the bundle as it is at that moment.
// The banner text is the same every time, so two pictures can be compared whole.
ImageBitmap homeScreen() {
  BannerScreen screen("Mail", "You have new mail", nullptr, nullptr, UIColor::whiteColor(),
                      nullptr);
  return ScreenRenderer::render(*screen.window);
}

// The pixels of the icon's square away from its rounded corners that differ from `picture`
// (a 114-pixel icon) by more than a shade.
int differingInside(const ImageBitmap& screen, const ImageBitmap& picture) {
  // A margin of 12 pixels on each side leaves 90 by 90, so the result ranges from 0 to 8100.
  int differing = 0;
  for (int y = 12; y < kIconPixels - 12; ++y) {
    for (int x = 12; x < kIconPixels - 12; ++x) {
      // Rows are stored one after another, four bytes to a pixel. On a screen 640 pixels wide, x =
      // 12, y = 12 is screen pixel (196, 418), so s = (418 * 640 + 196) * 4 = 1070864. The cast
      // comes first so that the product is computed as std::size_t.
      std::size_t s = (static_cast<std::size_t>(kIconY + y) * screen.width + kIconX + x) * 4;
      std::size_t p = (static_cast<std::size_t>(y) * picture.width + x) * 4;
      for (int c = 0; c < 3; ++c) {
        // The bytes promote to int, so the difference can be negative before std::abs. A
        // difference of exactly 6 still counts as equal, and the break counts a pixel once however
        // many channels differ.
        if (std::abs(screen.rgba[s + c] - picture.rgba[p + c]) > 6) {
          ++differing;
          break;
        }
      }
    }
  }
  return differing;
}

// Makes the bundle hold exactly `files`. Clearing the folder first matters because an icon or FIFO
// left from the previous case could otherwise decide what is drawn.
void installBundle(const std::map<std::string, std::string>& files) {
  std::filesystem::remove_all(root::hostPath(kBundle));
  root::makeFolder(kBundle);
  for (const auto& [name, bytes] : files) {
    root::write(kBundle + "/" + name, bytes);
  }
}

// The fixed seed gives the same bytes on every run. Noise barely compresses, so side 1000 makes a
// file of about 4,000,000 bytes, where a plain picture of that size would shrink to very little.
std::string noisePNG(std::uint32_t side) {
  std::mt19937 random(7);
  std::vector<std::uint8_t> rgba(std::size_t{side} * side * 4);
  for (std::uint8_t& byte : rgba) {
    byte = static_cast<std::uint8_t>(random());
  }
  return fixtures::png(side, side, rgba);
}

TEST(RenderHomeScreenIcon, ShowsTheInstalledIconElseThePlaceholder) {
  // With no bundle at all the screen shows the placeholder, and this picture is the reference for
  // every failing case below.
  std::filesystem::remove_all(root::hostPath(kBundle));
  ImageBitmap placeholder = homeScreen();
  auto icon2x = ImageCodec::decode(resource("Icon@2x.png"));
  ASSERT_TRUE(icon2x);
  // differingInside pairs screen and picture pixels one to one, so the picture has to be 114
  // pixels wide for its count to mean anything.
  ASSERT_EQ(icon2x->width, static_cast<std::uint32_t>(kIconPixels));
  // Proves that the two pictures can be told apart. If the placeholder resembled the icon, a count
  // of 0 later would not show that the icon was drawn.
  ASSERT_GT(differingInside(placeholder, *icon2x), 1000);

  // The shipped bundle: its @2x file, pixel for pixel, in the rounded rectangle.
  const std::map<std::string, std::string> shipped = {
      {"Info.plist", resource("Info.plist")},
      {"Icon.png", resource("Icon.png")},
      {"Icon@2x.png", resource("Icon@2x.png")},
      {"Icon-60@2x.png", resource("Icon-60@2x.png")}};
  installBundle(shipped);
  ImageBitmap installed = homeScreen();
  EXPECT_EQ(differingInside(installed, *icon2x), 0);
  // Clipped to the corner: the wallpaper's pixel beside the corner, not the icon's.
  auto at = [](const ImageBitmap& b, int x, int y) {
    std::size_t i = (static_cast<std::size_t>(y) * b.width + x) * 4;
    return std::array<int, 3>{b.rgba[i], b.rgba[i + 1], b.rgba[i + 2]};
  };
  EXPECT_EQ(at(installed, kIconX, kIconY), at(placeholder, kIconX, kIconY));
  // Everything but the icon as before.
  EXPECT_EQ(at(installed, 100, 600), at(placeholder, 100, 600));

  const std::string namesIcon = R"(<plist version="1.0"><dict>
    <key>CFBundleIdentifier</key><string>org.vantrel.vantrel</string>
    <key>CFBundleIconFiles</key><array><string>Icon.png</string></array></dict></plist>)";
  const std::string namesNone = R"(<plist version="1.0"><dict>
    <key>CFBundleIdentifier</key><string>org.vantrel.vantrel</string></dict></plist>)";
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;
    bool fifo = false; // Icon@2x.png and Icon.png are FIFOs
  };
  const Case cases[] = {
      {"no Info.plist",
       {{"Icon.png", resource("Icon.png")}, {"Icon@2x.png", resource("Icon@2x.png")}}},
      {"Info.plist is not a property list",
       {{"Info.plist", "<plist"}, {"Icon@2x.png", resource("Icon@2x.png")}}},
      {"no icon key and no Icon.png", {{"Info.plist", namesNone}}},
      {"the named file is missing", {{"Info.plist", namesIcon}}},
      {"garbage",
       {{"Info.plist", namesIcon}, {"Icon@2x.png", "not a picture"}, {"Icon.png", "GIF89a"}}},
      {"cut short",
       {{"Info.plist", namesIcon}, {"Icon@2x.png", resource("Icon@2x.png").substr(0, 300)}}},
      {"too many pixels",
       {{"Info.plist", namesIcon}, {"Icon@2x.png", fixtures::pngBomb(2000, 2000)}}},
      {"too large a file", {{"Info.plist", namesIcon}, {"Icon@2x.png", noisePNG(1000)}}},
      {"a folder in the name",
       {{"Info.plist", R"(<plist version="1.0"><dict><key>CFBundleIconFiles</key>
          <array><string>../Other.app/Icon.png</string></array></dict></plist>)"}}},
      {"FIFOs", {{"Info.plist", namesIcon}}, true},
  };
  for (const Case& c : cases) {
    installBundle(c.files);
    if (c.fifo) {
      // The FIFOs are made after installBundle, which creates the folder they go in. Opening a
      // FIFO for reading normally blocks until a writer appears, so a loader that simply opened it
      // would hang here.
      for (const char* name : {"/Icon@2x.png", "/Icon.png"}) {
        ASSERT_EQ(::mkfifo(root::hostPath(kBundle + name).c_str(), 0644), 0);
      }
    }
    ImageBitmap shown = homeScreen();
    // Compares every byte of the screen, with no tolerance, so a change outside the icon fails as
    // well.
    EXPECT_EQ(shown.rgba, placeholder.rgba) << c.name;
    // Whichever it was, the shipped icon shows again once the bundle is whole.
    installBundle(shipped);
    // This also puts the real icon on the screen between cases, so a placeholder in the next case
    // can't be one left over from this case.
    EXPECT_EQ(differingInside(homeScreen(), *icon2x), 0) << "after " << c.name;
  }
  std::filesystem::remove_all(root::hostPath(kBundle));
  EXPECT_EQ(homeScreen().rgba, placeholder.rgba);
}

// The file a bundle names for the screen's scale: the @2x one first at scale 2.
TEST(RenderHomeScreenIcon, TriesTheScaledFileBeforeTheNameAsGiven) {
  // Wraps the body in a complete property list, so a case gives only its keys. An empty body
  // becomes an empty dictionary.
  auto info = [](const std::string& body) {
    return ref_cast<NSDictionary>(NSPropertyListSerialization::propertyListWithData(
                                      "<plist version=\"1.0\"><dict>" + body + "</dict></plist>")
                                      .value());
  };
  // The paths are in the order they are to be tried; an empty list means the name is refused.
  struct Case {
    const char* body;
    CGFloat scale;
    std::vector<std::string> paths;
  };
  // In order: CFBundleIcons wins over the top-level key; a name without an extension gains .png; a
  // name that already has @2x is not given it twice; scale 1 uses the name as it is; no key falls
  // back to Icon.png; and ".." yields nothing, as it would lead out of the bundle.
  const Case cases[] = {
      {"<key>CFBundleIcons</key><dict><key>CFBundlePrimaryIcon</key><dict>"
       "<key>CFBundleIconFiles</key><array><string>Home.png</string></array></dict></dict>"
       "<key>CFBundleIconFiles</key><array><string>Icon.png</string></array>",
       2,
       {"/B.app/Home@2x.png", "/B.app/Home.png"}},
      {"<key>CFBundleIconFiles</key><array><string>Icon</string></array>",
       2,
       {"/B.app/Icon@2x.png", "/B.app/Icon.png"}},
      {"<key>CFBundleIconFiles</key><array><string>Icon@2x.png</string></array>",
       2,
       {"/B.app/Icon@2x.png"}},
      {"<key>CFBundleIconFile</key><string>Old.png</string>", 1, {"/B.app/Old.png"}},
      {"", 2, {"/B.app/Icon@2x.png", "/B.app/Icon.png"}},
      {"<key>CFBundleIconFile</key><string>..</string>", 2, {}},
  };
  for (const Case& c : cases) {
    Ref<NSDictionary> dictionary = info(c.body);
    ASSERT_TRUE(dictionary) << c.body;
    // Compares whole vectors, so an extra, missing or reordered path fails. Nothing here creates
    // /B.app, so the names alone are under test.
    EXPECT_EQ(UIBundleIcon::candidatePaths("/B.app", *dictionary, c.scale), c.paths) << c.body;
  }
}

} // namespace
