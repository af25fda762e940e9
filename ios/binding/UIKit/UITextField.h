// The device's UITextField.
#pragma once

#include "UIKit/UIControl.h"

#include <string>

class UITextField : public UIControl {
public:
  using UIControl::UIControl;

  static Class class_();

  // "" for none.
  std::string text() const;
};
