// Vantrel.dylib: paints the current theme on every notification banner as it lays out.
#include "Foundation/NSDictionary.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSString.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "objc/runtime.h"
#include "shared/ThemeStore.h"
#include "substrate/substrate.h"

namespace {

// SpringBoard's own layoutSubviews, saved when the hook is installed.
void (*gPreviousLayoutSubviews)(id self, SEL _cmd) = nullptr;

float component(const Ref<NSDictionary>& theme, const Ref<NSString>& key) {
  return theme->objectForKey(key)->floatValue();
}

void applyTheme(id self) {
  // The texts named here are constant strings (made once), as @"..." are on the device.
  const Ref<NSString>& settingsPath = NSString::constant<ThemeStore::kSettingsPath>();
  // Defaults are written where there is no settings file, then the file is read. Reading first
  // and looking for the file only when it read as nothing comes to the same (a file that is
  // there is never rewritten) without the look on every pass that finds one. Where there was
  // none, the defaults apply to this banner whether or not they could be written.
  Ref<NSDictionary> settings = NSDictionary::dictionaryWithContentsOfFile(settingsPath);
  if (settings == nullptr) {
    ThemeStore::DefaultSettings found = ThemeStore::writeDefaultSettingsIfMissing();
    if (found == ThemeStore::DefaultSettings::written ||
        found == ThemeStore::DefaultSettings::notWritten) {
      settings = ThemeStore::defaultSettings();
    }
  }

  Ref<NSString> themeName = NSString::stringWithFormat(
      "%@", settings->objectForKey(NSString::constant<ThemeStore::kCurrentThemeKey>()));
  Ref<NSString> systemFlag = NSString::stringWithFormat(
      "%@", settings->objectForKey(NSString::constant<ThemeStore::kSystemKey>()));
  bool system = systemFlag->isEqualToString(NSString::constant<ThemeStore::kYes>());
  // The name comes from a file anyone may write: one that is not a single path component reads
  // as a theme that does not exist, and nothing is opened with it.
  bool nameIsValid = ThemeStore::isValidThemeName(themeName);

  Ref<NSDictionary> theme;
  if (nameIsValid) {
    Ref<NSString> infoPath = NSString::stringWithFormat(
        system ? ThemeStore::kSystemThemeInfoFormat : ThemeStore::kUserThemeInfoFormat, themeName);
    theme = NSDictionary::dictionaryWithContentsOfFile(infoPath);
  }
  float titleR = component(theme, NSString::constant<ThemeStore::kTitleColorR>());
  float titleG = component(theme, NSString::constant<ThemeStore::kTitleColorG>());
  float titleB = component(theme, NSString::constant<ThemeStore::kTitleColorB>());
  float messageR = component(theme, NSString::constant<ThemeStore::kMessageColorR>());
  float messageG = component(theme, NSString::constant<ThemeStore::kMessageColorG>());
  float messageB = component(theme, NSString::constant<ThemeStore::kMessageColorB>());
  float backgroundR = component(theme, NSString::constant<ThemeStore::kBackgroundColorR>());
  float backgroundG = component(theme, NSString::constant<ThemeStore::kBackgroundColorG>());
  float backgroundB = component(theme, NSString::constant<ThemeStore::kBackgroundColorB>());

  auto titleColor = UIColor::colorWithRedGreenBlueAlpha(titleR, titleG, titleB, 1.0);
  auto messageColor = UIColor::colorWithRedGreenBlueAlpha(messageR, messageG, messageB, 1.0);
  auto backgroundColor =
      UIColor::colorWithRedGreenBlueAlpha(backgroundR, backgroundG, backgroundB, 1.0);

  auto titleLabel = objectInstanceVariable<UILabel>(self, "_titleLabel");
  auto messageLabel = objectInstanceVariable<UILabel>(self, "_messageLabel");
  auto backgroundImageView = objectInstanceVariable<UIImageView>(self, "_backgroundImageView");

  if (backgroundImageView) {
    backgroundImageView->setBackgroundColor(backgroundColor);
    CGRect frame = backgroundImageView->frame();
    backgroundImageView->setFrame(
        CGRectMake(frame.origin.x, frame.origin.y, frame.size.width, 500.0));

    // The picture shown goes before the next is read, so that the two are never held together
    // (a photo's is 7.5 MB): the banner ends with the new one, or none, either way.
    backgroundImageView->setImage(nullptr);
    Ref<UIImage> picture;
    if (nameIsValid) {
      Ref<NSString> picturePath = NSString::stringWithFormat(
          system ? ThemeStore::kSystemThemePictureFormat : ThemeStore::kUserThemePictureFormat,
          themeName);
      picture = UIImage::imageWithContentsOfFile(picturePath);
    }
    backgroundImageView->setImage(picture);
  }
  if (messageLabel) {
    messageLabel->setTextColor(messageColor);
  }
  if (titleLabel) {
    titleLabel->setTextColor(titleColor);
  }
}

void replacementLayoutSubviews(id self, SEL _cmd) {
  // Nothing the theme does may keep SpringBoard's own layout from running.
  try {
    applyTheme(self);
  } catch (...) {
  }
  if (gPreviousLayoutSubviews != nullptr) {
    gPreviousLayoutSubviews(self, _cmd);
  }
}

__attribute__((constructor)) void installBannerHook() {
  auto bannerClass = reinterpret_cast<Class>(objc_getClass("SBBulletinBannerView"));
  if (bannerClass == nullptr) {
    return;
  }
  MSHookMessageEx(bannerClass, sel_registerName("layoutSubviews"),
                  reinterpret_cast<IMP>(&replacementLayoutSubviews),
                  reinterpret_cast<IMP*>(&gPreviousLayoutSubviews));
}

} // namespace
