/*
 * Stores a button's titles by control state and its title colour, which starts white for the
 * custom type and dark blue for the others.
 */
#include "UIButton.h"

#include "UIColor.h"

OBJC_CLASS_IMPLEMENTATION(UIButton, UIControl)

UIButton::UIButton(UIButtonType type, CGRect frame)
    : UIControl(frame), _buttonType(type),
      _titleColor(type == UIButtonTypeCustom
                      ? UIColor::whiteColor()
                      : UIColor::colorWithRedGreenBlueAlpha(0.196, 0.31, 0.522, 1.0)) {}

Strong<UIButton> UIButton::buttonWithType(UIButtonType type) {
  CGRect frame = type == UIButtonTypeDetailDisclosure ? CGRectMake(0, 0, 29, 31) : CGRect{};
  return makeObject<UIButton>(type, frame);
}

void UIButton::setTitleForState(std::string title, UIControlState state) {
  _titles[state] = std::move(title);
}

const std::string& UIButton::titleForState(UIControlState state) const {
  static const std::string none;
  // The state is matched whole: highlighted and selected together do not find a title set for
  // selected alone, but fall back to the normal one.
  if (auto it = _titles.find(state); it != _titles.end()) {
    return it->second;
  }
  if (auto it = _titles.find(UIControlStateNormal); it != _titles.end()) {
    return it->second;
  }
  return none;
}

void UIButton::setTitleColor(Ref<UIColor> color) {
  // An empty reference keeps the present colour, so titleColor stays usable.
  if (color) {
    _titleColor = std::move(color);
  }
}
