// Host only: the icon an application bundle's Info.plist names, found as SpringBoard finds it
// for the home screen and for banners.
#pragma once

#include "UIKit/CGGeometry.h"
#include "objc/Ref.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class NSDictionary;
class UIImage;

class UIBundleIcon {
public:
  // An icon is a small picture: anything larger is no icon, and is not read or decoded.
  static constexpr std::size_t kMaximumFileBytes = 1u << 20;
  static constexpr std::uint32_t kMaximumSide = 1024;

  // The device paths to try, best first: the first name of CFBundleIcons' primary icon, else
  // of CFBundleIconFiles, else CFBundleIconFile, else Icon.png ("png" added when it has no
  // extension); at scale 2 its "@2x" file before the name as given. Empty when the name holds
  // a folder.
  static std::vector<std::string> candidatePaths(const std::string& bundle,
                                                 const NSDictionary& info, CGFloat scale);
  // The first candidate that is a regular file within the bounds and decodes whole; nullptr
  // when none does.
  static Ref<UIImage> load(const std::string& bundle, const NSDictionary& info, CGFloat scale);
};
