/*
 * Reads and replaces the settings file that names the current theme. Both directions use the same
 * path and the same two keys, so a later read finds what write stored, and neither keeps a copy
 * between calls.
 */
#include "CurrentTheme.h"

#include "Foundation/NSArray.h"
#include "Foundation/NSDictionary.h"
#include "shared/ThemeStore.h"

CurrentTheme CurrentTheme::read() {
  Ref<NSDictionary> settings =
      NSDictionary::dictionaryWithContentsOfFile(ThemeStore::kSettingsPath);
  Ref<NSObject> name = settings->objectForKey(ThemeStore::kCurrentThemeKey);
  Ref<NSObject> system = settings->objectForKey(ThemeStore::kSystemKey);
  CurrentTheme current;
  // Stored values are compared as their text ("%@"); nothing stays nothing and matches no name.
  if (name != nullptr) {
    current._name = NSString::stringWithFormat("%@", name);
  }
  // Only kYes means the system section; a missing key or other text counts as the user's.
  bool inSystem = system != nullptr &&
                  NSString::stringWithFormat("%@", system)->isEqualToString(ThemeStore::kYes);
  current._section = inSystem ? kSystemSection : kUserSection;
  return current;
}

bool CurrentTheme::write(const Ref<NSString>& name, const Ref<NSString>& system) {
  // Values and keys pair by position.
  return NSDictionary::dictionaryWithObjectsForKeys(
             NSArray::arrayWithObjects({name, system}),
             NSArray::arrayWithObjects({ThemeStore::kCurrentThemeKey, ThemeStore::kSystemKey}))
      ->writeToFileAtomically(ThemeStore::kSettingsPath, true);
}
