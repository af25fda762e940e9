// The device's UIImageView.
#pragma once

#include "UIKit/UIView.h"

// Adds the picture setter to the view handle, inheriting frame and background from UIView.
class UIImage;

class UIImageView : public UIView {
public:
  using UIView::UIView;

  void setImage(const Ref<UIImage>& image) const;
};
