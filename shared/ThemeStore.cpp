#include "ThemeStore.h"

#include "Foundation/NSArray.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSPropertyListSerialization.h"

Ref<NSDictionary> ThemeStore::defaultSettings() {
  return NSDictionary::dictionaryWithObjectsForKeys(
      NSArray::arrayWithObjects({kDefaultTheme, kYes}),
      NSArray::arrayWithObjects({kCurrentThemeKey, kSystemKey}));
}

ThemeStore::DefaultSettings ThemeStore::writeDefaultSettingsIfMissing() {
  Ref<NSArray> names =
      NSFileManager::defaultManager()->contentsOfDirectoryAtPathError(kSettingsDirectory, nullptr);
  if (names == nullptr) {
    // A file that reads is there, whatever the listing could not say.
    return NSDictionary::dictionaryWithContentsOfFile(kSettingsPath) != nullptr
               ? DefaultSettings::present
               : DefaultSettings::unknown;
  }
  if (names->containsObject(kSettingsFileName)) {
    return DefaultSettings::present;
  }
  return defaultSettings()->writeToFileAtomically(kSettingsPath, true)
             ? DefaultSettings::written
             : DefaultSettings::notWritten;
}

bool ThemeStore::isValidThemeName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

bool ThemeStore::isStorableThemeName(std::string_view name) {
  if (!isValidThemeName(name)) {
    return false;
  }
  for (char c : name) {
    // A property list cannot hold the other control characters; tab, line feed and carriage
    // return it can.
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      return false;
    }
  }
  // The settings file names the current theme: the name must be text a property list holds
  // (UTF-8 that is well formed, among others), or the file would be one other readers refuse.
  return NSPropertyListSerialization::dataWithPropertyList(NSString::stringWithUTF8String(name))
      .has_value();
}

bool ThemeStore::isStorableThemeName(const Ref<NSString>& name) {
  return name != nullptr && isStorableThemeName(std::string_view(name->string()));
}

bool ThemeStore::isValidThemeName(const Ref<NSString>& name) {
  return name != nullptr && isValidThemeName(std::string_view(name->string()));
}
