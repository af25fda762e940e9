#include "SBBulletinBannerView.h"

#include "UIKit/UIColor.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"

#include <cstddef>

OBJC_CLASS_IMPLEMENTATION(SBBulletinBannerView, UIView)
OBJC_LAYOUT_METHOD(SBBulletinBannerView)

namespace {
constexpr CGFloat kTextInset = 10;
constexpr CGFloat kLineHeight = 17;
constexpr CGFloat kFontSize = 14;
constexpr CGFloat kIconGap = 8;

std::shared_ptr<UILabel> makeLabel(const std::string& text, bool bold) {
  auto label = std::make_shared<UILabel>();
  label->setText(text);
  label->setFontSize(kFontSize);
  label->setBold(bold);
  label->setTextColor(UIColor::whiteColor());
  label->setBackgroundColor(UIColor::clearColor());
  return label;
}
} // namespace

// The offsets are from the object's NSObject address, which is the banner's own: NSObject is
// its first and only base chain.
bool SBBulletinBannerView::registerIvars() {
  Class cls = class_();
  // The chain stops at the first variable that cannot be added, and the result is then false.
  return class_addIvar(cls, "_backgroundImageView",
                       offsetof(SBBulletinBannerView, _backgroundImageView), "@\"UIImageView\"") &&
         class_addIvar(cls, "_titleLabel", offsetof(SBBulletinBannerView, _titleLabel),
                       "@\"UILabel\"") &&
         class_addIvar(cls, "_messageLabel", offsetof(SBBulletinBannerView, _messageLabel),
                       "@\"UILabel\"") &&
         class_addIvar(cls, "_iconView", offsetof(SBBulletinBannerView, _iconView),
                       "@\"UIImageView\"");
}
// Its initializer is what runs the registration, during static initialization.
const bool SBBulletinBannerView::kIvarsRegistered = SBBulletinBannerView::registerIvars();

SBBulletinBannerView::SBBulletinBannerView(const std::string& title, const std::string& message)
    : UIView(CGRectMake(0, 0, kWidth, kHeight)),
      _backgroundImageView(std::make_shared<UIImageView>(CGRectMake(0, 0, kWidth, kHeight))),
      _titleLabel(makeLabel(title, true)), _messageLabel(makeLabel(message, false)) {
  setClipsToBounds(true);
  setBackgroundColor(UIColor::colorWithWhiteAlpha(0.08, 1));
  // Added first so that it lies behind the labels.
  addSubview(_backgroundImageView);
  addSubview(_titleLabel);
  addSubview(_messageLabel);
}

void SBBulletinBannerView::setIcon(Ref<UIImage> icon) {
  if (!icon) {
    if (_iconView) {
      _iconView->removeFromSuperview();
      _iconView.reset();
    }
  } else {
    if (!_iconView) {
      _iconView = std::make_shared<UIImageView>(CGRectMake(0, 0, kIconSize, kIconSize));
      addSubview(_iconView);
    }
    _iconView->setImage(std::move(icon));
  }
  setNeedsLayout();
}

void SBBulletinBannerView::layoutSubviewsImplementation() {
  UIView::layoutSubviewsImplementation();
  CGFloat left = kTextInset;
  if (_iconView) {
    _iconView->setFrame(
        CGRectMake(kTextInset, (bounds().size.height - kIconSize) / 2, kIconSize, kIconSize));
    left += kIconSize + kIconGap;
  }
  // At 320 x 40 without an icon, left is 10 and width 300; with one, left is 10 + 20 + 8 = 38 and
  // width 272.
  CGFloat width = bounds().size.width - left - kTextInset;
  // Centers the two lines as a block: (40 - 34) / 2 = 3, so the title spans 3 to 20 and the
  // message 20 to 37.
  CGFloat top = (bounds().size.height - 2 * kLineHeight) / 2;
  _titleLabel->setFrame(CGRectMake(left, top, width, kLineHeight));
  _messageLabel->setFrame(CGRectMake(left, top + kLineHeight, width, kLineHeight));
}
