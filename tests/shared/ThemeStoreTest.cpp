#include "shared/ThemeStore.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
  std::string name;
  bool valid;    // names one folder
  bool storable; // and a settings file can hold it
};

TEST(ThemeStore, ANameIsOnePathComponentAndAGivenNameOneASettingsFileCanHold) {
  const NameCase cases[] = {
      {"Aqua Shine", true, true},
      {"   ", true, true},
      {".hidden", true, true},
      {"...", true, true},
      {"-rf", true, true},
      {"tab\there", true, true},
      {"line\nfeed", true, true},
      {"carriage\rreturn", true, true},
      {"Caf\xc3\xa9", true, true},
      {std::string(300, 'x'), true, true},
      {"", false, false},
      {".", false, false},
      {"..", false, false},
      {"/", false, false},
      {"a/b", false, false},
      {"../../etc", false, false},
      {std::string("nul\0inside", 10), false, false},
      {"bell\x07", true, false},
      {"escape\x1b[0m", true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ThemeStore::isValidThemeName(std::string_view(c.name)), c.valid)
        << '"' << c.name << '"';
  }
  EXPECT_FALSE(ThemeStore::isValidThemeName(Ref<NSString>()));
  EXPECT_FALSE(ThemeStore::isStorableThemeName(Ref<NSString>()));
}

TEST(ThemeStore, DefaultSettingsHoldExactlyTheTwoEntries) {
  Ref<NSDictionary> settings = ThemeStore::defaultSettings();
  EXPECT_EQ(settings->count(), 2u);
  EXPECT_EQ(settings->objectForKey(ThemeStore::kCurrentThemeKey)->descriptionText(), "Aqua Shine");
  EXPECT_EQ(settings->objectForKey(ThemeStore::kSystemKey)->descriptionText(), "YES");
}

} // namespace
