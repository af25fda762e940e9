#include "UITextField.h"

#include "Foundation/NSString.h"

Class UITextField::class_() {
  static auto cls = reinterpret_cast<Class>(objc_getClass("UITextField"));
  return cls;
}

std::string UITextField::text() const {
  static SEL selector = sel_registerName("text");
  return Ref<NSString>::retained(objc::send<id>(object_, selector))->string();
}
