// The device's UIButton.
#pragma once

#include "UIKit/UIControl.h"

#include <string>

using UIButtonType = int;
// These values are sent to the device as they are, so they must match UIKit's own numbering.
constexpr UIButtonType UIButtonTypeCustom = 0;
constexpr UIButtonType UIButtonTypeRoundedRect = 1;
constexpr UIButtonType UIButtonTypeDetailDisclosure = 2;

class UIButton : public UIControl {
public:
  using UIControl::UIControl;

  static Class class_();
  static Strong<UIButton> buttonWithType(UIButtonType type);

  // States without a title of their own show the one set for the normal state.
  void setTitleForState(const std::string& title, UIControlState state) const;
};
