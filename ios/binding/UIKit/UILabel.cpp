#include "UILabel.h"

#include "Foundation/NSString.h"
#include "UIColor.h"

Class UILabel::class_() {
  static auto cls = reinterpret_cast<Class>(objc_getClass("UILabel"));
  return cls;
}

Strong<UILabel> UILabel::create(CGRect frame) {
  return Strong<UILabel>::adopted(newWithFrame(class_(), frame));
}

std::string UILabel::text() const {
  static SEL selector = sel_registerName("text");
  return Ref<NSString>::retained(objc::send<id>(object_, selector))->string();
}

void UILabel::setText(const std::string& text) const {
  static SEL selector = sel_registerName("setText:");
  objc::send<void>(object_, selector, NSString::stringWithUTF8String(text).get());
}

void UILabel::setTextColor(const Ref<UIColor>& color) const {
  static SEL selector = sel_registerName("setTextColor:");
  objc::send<void>(object_, selector, color.get());
}
