#include "ThemeStore.h"

#include "Foundation/NSArray.h"

Ref<NSDictionary> ThemeStore::defaultSettings() {
  return NSDictionary::dictionaryWithObjectsForKeys(
      NSArray::arrayWithObjects({kDefaultTheme, kYes}),
      NSArray::arrayWithObjects({kCurrentThemeKey, kSystemKey}));
}

bool ThemeStore::isValidThemeName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

bool ThemeStore::isValidThemeName(const Ref<NSString>& name) {
  return name != nullptr && isValidThemeName(std::string_view(name->string()));
}
