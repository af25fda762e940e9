// The device's UILabel.
#pragma once

#include "UIKit/UIView.h"

// Adds the text colour setter to what the view handle already offers.
class UILabel : public UIView {
public:
  using UIView::UIView;

  void setTextColor(const Ref<UIColor>& color) const;
};
