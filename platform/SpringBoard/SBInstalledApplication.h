// An application installed in the device's /Applications, found by its bundle identifier, as
// SpringBoard finds the app that sent a bulletin: its name and its icon.
#pragma once

#include "objc/Ref.h"

#include <optional>
#include <string>

class UIImage;

struct SBInstalledApplication {
  std::string bundleIdentifier;
  std::string displayName; // CFBundleDisplayName, else CFBundleName, else the bundle's name
  Ref<UIImage> icon;       // nullptr when the bundle names none that reads

  static constexpr const char* kApplicationsFolder = "/Applications";

  // The first bundle (by folder name) whose Info.plist names `bundleIdentifier`; nothing when
  // no installed app does.
  static std::optional<SBInstalledApplication> find(const std::string& bundleIdentifier);
};
