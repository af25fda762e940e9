// The notification banner: a 320 x 40 point strip at the top of the screen, over the status
// bar, with the bulletin's title above its message on a dark background picture, and the
// sending app's icon at its left when the bulletin names an app. Its parts are instance
// variables that the runtime knows by name.
#pragma once

#include "UIKit/UIView.h"

#include <memory>
#include <string>

class UIImage;
class UIImageView;
class UILabel;

class SBBulletinBannerView : public UIView {
  OBJC_CLASS_INTERFACE(SBBulletinBannerView)

public:
  static constexpr CGFloat kWidth = 320;
  static constexpr CGFloat kHeight = 40;

  SBBulletinBannerView(const std::string& title, const std::string& message);

  const std::shared_ptr<UILabel>& titleLabel() const { return _titleLabel; }
  const std::shared_ptr<UILabel>& messageLabel() const { return _messageLabel; }
  const std::shared_ptr<UIImageView>& backgroundImageView() const { return _backgroundImageView; }
  // The icon of the app that sent the bulletin, at the left, the text moved to its right;
  // nullptr (the default) for none, and no icon view is made.
  void setIcon(Ref<UIImage> icon);
  const std::shared_ptr<UIImageView>& iconView() const { return _iconView; }
  static constexpr CGFloat kIconSize = 20;

  // Places the two labels; the background image view keeps the frame it has.
  void layoutSubviewsImplementation();

protected:
  std::shared_ptr<UIImageView> _backgroundImageView;
  std::shared_ptr<UILabel> _titleLabel;
  std::shared_ptr<UILabel> _messageLabel;
  std::shared_ptr<UIImageView> _iconView;

private:
  static bool registerIvars();
  static const bool kIvarsRegistered;
};
