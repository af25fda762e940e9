// Presents notification banners at the top of a window, one at a time.
#pragma once

#include "objc/NSObject.h"

#include <memory>
#include <string>

class SBBulletinBannerView;
class UIImage;
class UIView;

class SBBannerController : public NSObject {
  OBJC_CLASS_INTERFACE(SBBannerController)

public:
  // The window outlives the controller.
  explicit SBBannerController(UIView* window) : window_(window) {}

  // Shows a banner in front of everything, in place of the one showing, and lays it out;
  // with the sending app's icon when there is one.
  std::shared_ptr<SBBulletinBannerView>
  presentBanner(const std::string& title, const std::string& message, Ref<UIImage> icon = nullptr);
  // The banner showing, or nullptr.
  std::shared_ptr<SBBulletinBannerView> currentBanner() const { return banner_.lock(); }

private:
  UIView* window_;
  std::weak_ptr<SBBulletinBannerView> banner_;
};
