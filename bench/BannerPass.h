// One banner layout pass with Vantrel.dylib loaded, and its floor: reading the three files the
// pass reads and parsing the two property lists with pugixml, nothing else.
#pragma once

#include <memory>

class SBBulletinBannerView;

namespace banner_pass {

enum class Theme {
  AquaShine, // the system theme that the settings name on a new device
  Photo,     // a theme made from an 8-megapixel photo: a 7.5 MB picture read on every pass
};

// Sets up the device root, loads the built Vantrel.dylib over SpringBoard's banner class and
// makes a banner; throws when the extension does not load.
std::shared_ptr<SBBulletinBannerView> makeBanner();
// Makes the settings name the theme, for the passes and the floor that follow.
void useTheme(Theme theme);
// Whether the last pass painted the theme in use (its picture and colours).
bool painted(const SBBulletinBannerView& banner);
void layoutPass(SBBulletinBannerView& banner);
// Returns a checksum so that nothing of it can be left out.
std::size_t floorPass();

} // namespace banner_pass
