// The device's UILabel.
#pragma once

#include "UIKit/UIView.h"

#include <string>

class UILabel : public UIView {
public:
  using UIView::UIView;

  static Class class_();
  static Strong<UILabel> create(CGRect frame = {});

  // "" for none.
  std::string text() const;
  void setText(const std::string& text) const;
  void setTextColor(const Ref<UIColor>& color) const;
};
