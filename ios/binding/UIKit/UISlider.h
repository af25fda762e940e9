// The device's UISlider.
#pragma once

#include "UIKit/UIControl.h"

class UISlider : public UIControl {
public:
  using UIControl::UIControl;

  static Class class_();
  static Strong<UISlider> create(CGRect frame = {});

  float value() const;
  void setValueAnimated(float value, bool animated) const;
  void setMaximumValue(float value) const;
  void setMinimumTrackTintColor(const Ref<UIColor>& color) const;
};
