#include "SBInstalledApplication.h"

#include "Foundation/NSArray.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSString.h"
#include "UIKit/UIImage.h"

namespace {

std::string text(const Ref<NSObject>& value) {
  Ref<NSString> string = ref_cast<NSString>(value);
  return string ? string->string() : std::string();
}

// The icon's file, as the bundle names it: CFBundleIconFiles' first entry, CFBundleIconFile,
// or the platform's default Icon.png. A name with a folder in it is no icon of the bundle.
Ref<UIImage> iconOf(const std::string& bundle, const NSDictionary& info) {
  std::string name =
      text(ref_cast<NSArray>(info.objectForKey("CFBundleIconFiles"))->objectAtIndex(0));
  if (name.empty()) {
    name = text(info.objectForKey("CFBundleIconFile"));
  }
  if (name.empty()) {
    name = "Icon.png";
  }
  if (name.find('/') != std::string::npos || name == "." || name == "..") {
    return nullptr;
  }
  if (name.find('.') == std::string::npos) {
    name += ".png";
  }
  return UIImage::imageWithContentsOfFile(bundle + "/" + name);
}

} // namespace

std::optional<SBInstalledApplication>
SBInstalledApplication::find(const std::string& bundleIdentifier) {
  if (bundleIdentifier.empty()) {
    return std::nullopt;
  }
  Ref<NSArray> names =
      NSFileManager::defaultManager()->contentsOfDirectoryAtPathError(kApplicationsFolder, nullptr);
  for (std::size_t i = 0; i < names->count(); ++i) {
    std::string name = text(names->objectAtIndex(i));
    if (!name.ends_with(".app")) {
      continue;
    }
    std::string bundle = std::string(kApplicationsFolder) + "/" + name;
    Ref<NSDictionary> info = NSDictionary::dictionaryWithContentsOfFile(bundle + "/Info.plist");
    if (text(info->objectForKey("CFBundleIdentifier")) != bundleIdentifier) {
      continue;
    }
    std::string displayName = text(info->objectForKey("CFBundleDisplayName"));
    if (displayName.empty()) {
      displayName = text(info->objectForKey("CFBundleName"));
    }
    if (displayName.empty()) {
      displayName = name.substr(0, name.size() - 4);
    }
    return SBInstalledApplication{bundleIdentifier, displayName, iconOf(bundle, *info)};
  }
  return std::nullopt;
}
