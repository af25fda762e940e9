// A push button with a title per control state.
#pragma once

#include "UIKit/UIControl.h"

#include <map>
#include <memory>
#include <string>

using UIButtonType = int;
constexpr UIButtonType UIButtonTypeCustom = 0;
constexpr UIButtonType UIButtonTypeRoundedRect = 1;
constexpr UIButtonType UIButtonTypeDetailDisclosure = 2;

class UIButton : public UIControl {
  OBJC_CLASS_INTERFACE(UIButton)

public:
  explicit UIButton(UIButtonType type = UIButtonTypeCustom, CGRect frame = {});

  // A detail-disclosure button comes with its size (29 x 31); the others with an empty frame.
  static Strong<UIButton> buttonWithType(UIButtonType type);

  UIButtonType buttonType() const { return _buttonType; }
  void setTitleForState(std::string title, UIControlState state);
  // The title for the state, else the normal state's; "" when none is set.
  const std::string& titleForState(UIControlState state) const;
  const std::string& currentTitle() const { return titleForState(state()); }
  const Ref<UIColor>& titleColor() const { return _titleColor; }
  void setTitleColor(Ref<UIColor> color);

private:
  UIButtonType _buttonType;
  std::map<UIControlState, std::string> _titles;
  Ref<UIColor> _titleColor;
};
