/*
 * Makes device buttons of a given type and sets their titles for a control state.
 */
#include "UIButton.h"

#include "Foundation/NSString.h"

Class UIButton::class_() {
  static auto cls = reinterpret_cast<Class>(objc_getClass("UIButton"));
  return cls;
}

// buttonWithType: returns an autoreleased button, so it is retained for the caller.
Strong<UIButton> UIButton::buttonWithType(UIButtonType type) {
  static SEL selector = sel_registerName("buttonWithType:");
  return Strong<UIButton>::retained(
      objc::send<id>(class_(), selector, static_cast<NSInteger>(type)));
}

// A title that is not UTF-8 reaches the device as nil.
void UIButton::setTitleForState(const std::string& title, UIControlState state) const {
  static SEL selector = sel_registerName("setTitle:forState:");
  objc::send<void>(object_, selector, NSString::stringWithUTF8String(title).get(),
                   static_cast<NSUInteger>(state));
}
