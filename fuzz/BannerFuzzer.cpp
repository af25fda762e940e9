// The banner hook's whole input: the settings file, the current theme's Info.plist and its
// picture, split from one input into a temporary device root, then a banner laid out with the
// real Vantrel.dylib loaded. SpringBoard's own layout must always run and the hook must always
// leave the banner in one shape, whatever the files hold.
//
// Input: byte 0 flags (bit 0: settings file present, bit 1: Info.plist present, bit 2: picture
// present, bit 3: the theme lies in the system theme directory, else the user's, bit 4: lengths
// of four bytes), then the lengths (little-endian; two bytes each, or four with bit 4) of the
// settings and Info.plist bytes that follow; the rest is the picture. The theme is named "F".
// Four-byte lengths reach files as large as the readers take.
#include "FuzzCheck.h"

#include "Foundation/DeviceRoot.h"
#include "Foundation/NSData.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSString.h"
#include "SpringBoard/SBBulletinBannerView.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "objc/runtime.h"
#include "shared/ThemeStore.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#ifndef VANTREL_DYLIB_PATH
#define VANTREL_DYLIB_PATH ""
#endif

namespace {

namespace fs = std::filesystem;

fs::path host(std::string_view devicePath) {
  return fs::path(DeviceRoot::hostPath()) / fs::path(devicePath).relative_path();
}

void place(std::string_view devicePath, bool present, std::string_view bytes) {
  fs::path path = host(devicePath);
  std::error_code ignored;
  fs::remove(path, ignored);
  if (present) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  }
}

bool same(CGFloat a, CGFloat b) {
  return a == b || (std::isnan(a) && std::isnan(b));
}

bool sameColour(const std::shared_ptr<const UIColor>& colour, const Ref<NSDictionary>& theme,
                const char* r, const char* g, const char* b) {
  auto expected = UIColor::colorWithRedGreenBlueAlpha(theme->objectForKey(r)->floatValue(),
                                                      theme->objectForKey(g)->floatValue(),
                                                      theme->objectForKey(b)->floatValue(), 1.0);
  return colour != nullptr && same(colour->red(), expected->red()) &&
         same(colour->green(), expected->green()) && same(colour->blue(), expected->blue());
}

std::size_t lengthAt(const std::uint8_t* data, std::size_t size) {
  std::size_t length = 0;
  for (std::size_t i = size; i-- > 0;) {
    length = length << 8 | data[i];
  }
  return length;
}

void setUp() {
  char folder[] = "/tmp/vantrel-fuzz-banner-XXXXXX";
  std::string error;
  FUZZ_CHECK(::mkdtemp(folder) != nullptr, "a temporary device root");
  FUZZ_CHECK(DeviceRoot::setPath(folder, &error), "the device root is set");
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(DeviceRoot::hostPath(), ignored);
  });
  for (const char* devicePath : {"/var/mobile/Library/Preferences", "/var/mobile/Library/Vantrel/F",
                                 "/Library/Application Support/Vantrel/F"}) {
    fs::create_directories(host(devicePath));
  }
  Class banner = SBBulletinBannerView::class_();
  SEL layout = sel_registerName("layoutSubviews");
  IMP own = class_getMethodImplementation(banner, layout);
  const char* dylib = std::getenv("VANTREL_DYLIB");
  if (dylib == nullptr || *dylib == '\0') {
    dylib = VANTREL_DYLIB_PATH;
  }
  if (::dlopen(dylib, RTLD_NOW | RTLD_LOCAL) == nullptr) {
    std::fprintf(stderr, "%s\n", ::dlerror());
    std::abort();
  }
  FUZZ_CHECK(class_getMethodImplementation(banner, layout) != own,
             "loading Vantrel.dylib hooks the banner's layout");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  unsigned flags = size > 0 ? data[0] : 0;
  std::size_t width = (flags & 16) != 0 ? 4 : 2;
  if (size < 1 + 2 * width) {
    return 0;
  }
  std::string_view rest(reinterpret_cast<const char*>(data + 1 + 2 * width), size - 1 - 2 * width);
  std::string_view settings = rest.substr(0, lengthAt(data + 1, width));
  rest.remove_prefix(settings.size());
  std::string_view info = rest.substr(0, lengthAt(data + 1 + width, width));
  rest.remove_prefix(info.size());
  std::string_view picture = rest;

  bool system = (flags & 8) != 0;
  std::string folder =
      system ? "/Library/Application Support/Vantrel/F" : "/var/mobile/Library/Vantrel/F";
  std::string other =
      system ? "/var/mobile/Library/Vantrel/F" : "/Library/Application Support/Vantrel/F";
  place(ThemeStore::kSettingsPath, (flags & 1) != 0, settings);
  place(folder + "/Info.plist", (flags & 2) != 0, info);
  place(folder + "/bannerbg@2x.png", (flags & 4) != 0, picture);
  place(other + "/Info.plist", false, {});
  place(other + "/bannerbg@2x.png", false, {});

  auto banner = std::make_shared<SBBulletinBannerView>("Title", "Message");
  CGRect before = banner->backgroundImageView()->frame();
  banner->layoutSubviews();

  CGRect after = banner->backgroundImageView()->frame();
  FUZZ_CHECK(after.origin.x == before.origin.x && after.origin.y == before.origin.y &&
                 after.size.width == before.size.width && after.size.height == 500.0,
             "the background image view is 500 points high, otherwise as it was");
  for (const auto& label : {banner->titleLabel(), banner->messageLabel()}) {
    FUZZ_CHECK(label->textColor() != nullptr && label->textColor()->alpha() == 1.0,
               "each label gets an opaque colour");
    FUZZ_CHECK(label->frame().size.width > 0, "SpringBoard's own layout ran");
  }
  FUZZ_CHECK(banner->backgroundImageView()->backgroundColor() != nullptr,
             "the background colour is set");
  if (const auto& drawn = banner->backgroundImageView()->image()) {
    // Drawn on the screen: the pixels must decode within the limits or not at all.
    if (auto bitmap = drawn->bitmap()) {
      FUZZ_CHECK(bitmap->rgba.size() == std::size_t{4} * bitmap->width * bitmap->height,
                 "a decoded picture has all its pixels");
    }
  }
  Ref<NSDictionary> read = NSDictionary::dictionaryWithContentsOfFile(ThemeStore::kSettingsPath);
  if ((flags & 1) == 0) {
    FUZZ_CHECK(read->isEqual(ThemeStore::defaultSettings().get()),
               "a missing settings file is replaced by the defaults");
  }

  // What the banner must show: the theme "F" when the settings name it in the folder that holds
  // it, else nothing (every other theme folder is empty).
  Ref<NSString> name =
      NSString::stringWithFormat("%@", read->objectForKey(ThemeStore::kCurrentThemeKey));
  Ref<NSString> flag = NSString::stringWithFormat("%@", read->objectForKey(ThemeStore::kSystemKey));
  bool shown = name->isEqualToString("F") && flag->isEqualToString(ThemeStore::kYes) == system;
  Ref<NSDictionary> theme =
      shown ? NSDictionary::dictionaryWithContentsOfFile(folder + "/Info.plist") : nullptr;
  FUZZ_CHECK(sameColour(banner->titleLabel()->textColor(), theme, ThemeStore::kTitleColorR,
                        ThemeStore::kTitleColorG, ThemeStore::kTitleColorB),
             "the title has the theme's title colour");
  FUZZ_CHECK(sameColour(banner->messageLabel()->textColor(), theme, ThemeStore::kMessageColorR,
                        ThemeStore::kMessageColorG, ThemeStore::kMessageColorB),
             "the message has the theme's message colour");
  FUZZ_CHECK(sameColour(banner->backgroundImageView()->backgroundColor(), theme,
                        ThemeStore::kBackgroundColorR, ThemeStore::kBackgroundColorG,
                        ThemeStore::kBackgroundColorB),
             "the background has the theme's background colour");
  Ref<UIImage> expected =
      shown && (flags & 4) != 0 ? UIImage::imageWithData(NSData::dataWithBytes(picture)) : nullptr;
  const auto& image = banner->backgroundImageView()->image();
  FUZZ_CHECK((image == nullptr) == (expected == nullptr) &&
                 (image == nullptr || (image->pixelWidth() == expected->pixelWidth() &&
                                       image->pixelHeight() == expected->pixelHeight())),
             "the picture is the theme's, when it reads");
  return 0;
}
