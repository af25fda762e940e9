/*
 * Registers targets and actions for control events, given either a raw Objective-C object or its
 * C++ wrapper.
 */
#include "UIControl.h"

Class UIControl::class_() {
  static auto cls = reinterpret_cast<Class>(objc_getClass("UIControl"));
  return cls;
}

// The control does not retain the target, so the target must stay alive while it is registered.
void UIControl::addTargetActionForControlEvents(id target, SEL action,
                                                UIControlEvents events) const {
  static SEL selector = sel_registerName("addTarget:action:forControlEvents:");
  objc::send<void>(object_, selector, target, action, static_cast<NSUInteger>(events));
}

void UIControl::addTargetActionForControlEvents(const NSObject* target, SEL action,
                                                UIControlEvents events) const {
  // A null target is passed as nil, for which UIKit searches the responder chain.
  addTargetActionForControlEvents(target != nullptr ? target->object() : nullptr, action, events);
}
