#include "UISlider.h"

#include "UIColor.h"

Class UISlider::class_() {
  static auto cls = reinterpret_cast<Class>(objc_getClass("UISlider"));
  return cls;
}

Strong<UISlider> UISlider::create(CGRect frame) {
  return Strong<UISlider>::adopted(newWithFrame(class_(), frame));
}

float UISlider::value() const {
  static SEL selector = sel_registerName("value");
  return objc::send<float>(object_, selector);
}

void UISlider::setValueAnimated(float value, bool animated) const {
  static SEL selector = sel_registerName("setValue:animated:");
  objc::send<void>(object_, selector, value, static_cast<BOOL>(animated));
}

void UISlider::setMaximumValue(float value) const {
  static SEL selector = sel_registerName("setMaximumValue:");
  objc::send<void>(object_, selector, value);
}

void UISlider::setMinimumTrackTintColor(const Ref<UIColor>& color) const {
  static SEL selector = sel_registerName("setMinimumTrackTintColor:");
  objc::send<void>(object_, selector, color.get());
}
