// Where the two deliverables meet: the theme directories, the settings file, their keys and
// defaults, and the rule for theme names.
#pragma once

#include "Foundation/NSDictionary.h"
#include "Foundation/NSString.h"

#include <string_view>

class ThemeStore {
public:
  static constexpr const char* kPackageIdentifier = "org.vantrel.vantrel";
  static constexpr const char* kSettingsPath =
      "/var/mobile/Library/Preferences/org.vantrel.vantrel.plist";
  static constexpr const char* kSettingsDirectory = "/var/mobile/Library/Preferences";
  static constexpr const char* kSettingsFileName = "org.vantrel.vantrel.plist";

  static constexpr const char* kUserThemeDirectory = "/var/mobile/Library/Vantrel";
  static constexpr const char* kUserThemeFolderFormat = "/var/mobile/Library/Vantrel/%@";
  static constexpr const char* kUserThemeInfoFormat = "/var/mobile/Library/Vantrel/%@/Info.plist";
  static constexpr const char* kUserThemePictureFormat =
      "/var/mobile/Library/Vantrel/%@/bannerbg@2x.png";
  static constexpr const char* kFolderInfoFormat = "%@/Info.plist";
  static constexpr const char* kFolderPictureFormat = "%@/bannerbg@2x.png";

  static constexpr const char* kSystemThemeDirectory = "/Library/Application Support/Vantrel/";
  static constexpr const char* kSystemThemeInfoFormat =
      "/Library/Application Support/Vantrel/%@/Info.plist";
  static constexpr const char* kSystemThemePictureFormat =
      "/Library/Application Support/Vantrel/%@/bannerbg@2x.png";

  static constexpr const char* kInfoFileName = "Info.plist";
  static constexpr const char* kPictureFileName = "bannerbg@2x.png";

  // Settings keys and their defaults.
  static constexpr const char* kCurrentThemeKey = "CurrentTheme";
  static constexpr const char* kSystemKey = "System";
  static constexpr const char* kDefaultTheme = "Aqua Shine";
  static constexpr const char* kYes = "YES";
  static constexpr const char* kNo = "NO";

  // Theme Info.plist keys.
  static constexpr const char* kTitleColorR = "TitleColorR";
  static constexpr const char* kTitleColorG = "TitleColorG";
  static constexpr const char* kTitleColorB = "TitleColorB";
  static constexpr const char* kMessageColorR = "MessageColorR";
  static constexpr const char* kMessageColorG = "MessageColorG";
  static constexpr const char* kMessageColorB = "MessageColorB";
  static constexpr const char* kBackgroundColorR = "BackgroundColorR";
  static constexpr const char* kBackgroundColorG = "BackgroundColorG";
  static constexpr const char* kBackgroundColorB = "BackgroundColorB";
  static constexpr const char* kRemovable = "Removable";
  static constexpr const char* kCreatedUsingApp = "CreatedUsingApp";

  // Section titles of the theme list, also the keys of the theme index.
  static constexpr const char* kSystemSectionTitle = "Default Themes";
  static constexpr const char* kUserSectionTitle = "Themes";

  // The two-entry dictionary written when no settings file exists.
  static Ref<NSDictionary> defaultSettings();
  enum class DefaultSettings { present, written, notWritten, unknown };
  // Writes the defaults when there is no settings file. Only a listing of its folder that
  // succeeds and lacks the file counts as no file: one that merely could not be looked for is
  // never replaced (unknown).
  static DefaultSettings writeDefaultSettingsIfMissing();

  // A theme name is exactly one path component: not empty, not "." or "..", no "/" or NUL.
  static bool isValidThemeName(std::string_view name);
  static bool isValidThemeName(const Ref<NSString>& name);
  // A name the app gives a theme: valid, and one the settings file can hold, so the theme can
  // be made current (no control character but tab, line feed and carriage return, and text
  // that a property list can hold: well-formed UTF-8).
  static bool isStorableThemeName(std::string_view name);
  static bool isStorableThemeName(const Ref<NSString>& name);
};
