// One banner layout pass with Vantrel.dylib loaded, and its floor: reading the three files the
// pass reads and parsing the two property lists with pugixml, nothing else.
#pragma once

#include <memory>

class SBBulletinBannerView;

namespace banner_pass {

// Sets up the device root, loads the built Vantrel.dylib over SpringBoard's banner class and
// makes a banner; throws when the extension does not load.
std::shared_ptr<SBBulletinBannerView> makeBanner();
// Whether the last pass painted "Aqua Shine" (its picture and colours).
bool painted(const SBBulletinBannerView& banner);
void layoutPass(SBBulletinBannerView& banner);
// Returns a checksum so that nothing of it can be left out.
std::size_t floorPass();

} // namespace banner_pass
