/*
 * Runs both name predicates of ThemeStore over one table of strings, then checks the default
 * settings dictionary. Because each row holds an answer for either predicate, the table also shows
 * where they part: a bell character or malformed UTF-8 may name a folder but cannot be stored.
 */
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
      {"\xff\xfe", true, false},
      {"stray\x80 continuation", true, false},
      {"cut short \xc3", true, false},
      {"surrogate \xed\xa0\x80", true, false},
      {"overlong slash \xc0\xaf", true, false},
      {"overlong \xe0\x80\xaf", true, false},
      {"past U+10FFFF \xf4\x90\x80\x80", true, false},
      {"emoji \xf0\x9f\x8e\xa8", true, true},
      {"last code point \xf4\x8f\xbf\xbf", true, true},
  };
  for (const auto& c : cases) {
    // The view is built from a std::string and so carries its length. The row with an embedded NUL
    // is judged on all 10 bytes instead of ending at "nul".
    EXPECT_EQ(ThemeStore::isValidThemeName(std::string_view(c.name)), c.valid)
        << '"' << c.name << '"';
    EXPECT_EQ(ThemeStore::isStorableThemeName(std::string_view(c.name)), c.storable)
        << '"' << c.name << '"';
  }
  // The table can hold no null reference, so null is checked here: both answers must be false.
  EXPECT_FALSE(ThemeStore::isValidThemeName(Ref<NSString>()));
  EXPECT_FALSE(ThemeStore::isStorableThemeName(Ref<NSString>()));
}

TEST(ThemeStore, DefaultSettingsHoldExactlyTheTwoEntries) {
  Ref<NSDictionary> settings = ThemeStore::defaultSettings();
  // The count catches an extra entry, which the two lookups below would miss.
  EXPECT_EQ(settings->count(), 2u);
  EXPECT_EQ(settings->objectForKey(ThemeStore::kCurrentThemeKey)->descriptionText(), "Aqua Shine");
  EXPECT_EQ(settings->objectForKey(ThemeStore::kSystemKey)->descriptionText(), "YES");
}

} // namespace
