#include "UIScreen.h"

Class UIScreen::class_() {
  static auto cls = reinterpret_cast<Class>(objc_getClass("UIScreen"));
  return cls;
}

UIScreen* UIScreen::mainScreen() {
  static SEL selector = sel_registerName("mainScreen");
  static UIScreen screen(objc::send<id>(class_(), selector));
  return &screen;
}

CGRect UIScreen::bounds() const {
  static SEL selector = sel_registerName("bounds");
  return objc::send<CGRect>(object_, selector);
}

CGRect UIScreen::applicationFrame() const {
  static SEL selector = sel_registerName("applicationFrame");
  return objc::send<CGRect>(object_, selector);
}
