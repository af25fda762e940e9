#include "SBBannerController.h"

#include "SBBulletinBannerView.h"
#include "UIKit/UIImage.h"

OBJC_CLASS_IMPLEMENTATION(SBBannerController, NSObject)

std::shared_ptr<SBBulletinBannerView> SBBannerController::presentBanner(const std::string& title,
                                                                        const std::string& message,
                                                                        Ref<UIImage> icon) {
  if (auto old = banner_.lock()) {
    old->removeFromSuperview();
  }
  auto banner = std::make_shared<SBBulletinBannerView>(title, message);
  banner->setIcon(std::move(icon));
  window_->addSubview(banner);
  banner_ = banner;
  banner->layoutIfNeeded();
  return banner;
}
