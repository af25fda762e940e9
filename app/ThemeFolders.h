// Changes to the user theme directory that happen whole or not at all. A new theme is built
// under a hidden work name and renamed into place; a deleted one is renamed to a hidden work
// name before it is removed; an edited one gets its old Info.plist back when its picture
// cannot be written; a rename is noted until the settings follow it. Work names are never
// listed, and what a killed run left under them is finished or removed at the next start.
#pragma once

#include "Foundation/NSData.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSString.h"

#include <string_view>

class ThemeFolders {
public:
  enum class Failure { none, folder, info, picture, move };

  // Names that begin so are the app's own work folders, never themes.
  static constexpr std::string_view kWorkPrefix = ".vantrel-";
  static bool isWorkName(std::string_view name);

  // A new theme: its folder appears with both files, or nothing appears. Never replaces an
  // existing folder (Failure::move).
  static Failure create(const Ref<NSString>& name, const Ref<NSDictionary>& info,
                        const Ref<NSData>& picture);
  // A theme's Info.plist and, when there is one, its picture replaced; on failure both are as
  // they were.
  static Failure rewrite(const Ref<NSString>& name, const Ref<NSDictionary>& info,
                         const Ref<NSData>& picture);
  // False when the theme is still there, whole.
  static bool remove(const Ref<NSString>& name);
  // Moves a theme's folder to a new name (never over an existing one), noting the move in a
  // work file until endRename(), so that a start after a kill between the move and the
  // settings write can make the settings follow a current theme to its new name.
  static bool beginRename(const Ref<NSString>& from, const Ref<NSString>& to);
  static void endRename();
  // Finishes a rename that a kill cut off, then removes the work folders an earlier run left,
  // found in this listing of the user theme folder.
  static void removeLeftovers(const Ref<NSArray>& userThemeNames);
  // The listing without work names.
  static Ref<NSArray> withoutWorkNames(const Ref<NSArray>& names);
};
