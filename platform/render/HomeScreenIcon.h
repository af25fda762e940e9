// The installed app's own icon for the home screen, read from its bundle through the device
// root. Read again only when the bundle's Info.plist or an icon file it names is replaced, so
// that a screen drawn after an install shows the new icon, and a shot costs a few stats.
#pragma once

#include "UIKit/CGGeometry.h"
#include "UIKit/UIImage.h"

#include <memory>
#include <string>

class HomeScreenIcon {
public:
  // The icon's pixels for the screen scale; nullptr when the bundle is not installed or names
  // no icon that reads (the home screen draws its placeholder then).
  static std::shared_ptr<const ImageBitmap> of(const std::string& bundle, CGFloat scale);
};
