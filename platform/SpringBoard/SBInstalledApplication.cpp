#include "SBInstalledApplication.h"

#include "Foundation/NSArray.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSString.h"
#include "UIKit/UIImage.h"
#include "UIKit/internal/UIBundleIcon.h"

namespace {

std::string text(const Ref<NSObject>& value) {
  Ref<NSString> string = ref_cast<NSString>(value);
  return string ? string->string() : std::string();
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
    return SBInstalledApplication{bundleIdentifier, displayName,
                                  UIBundleIcon::load(bundle, *info, 1)};
  }
  return std::nullopt;
}
