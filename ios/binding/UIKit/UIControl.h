// The device's UIControl. Targets are not retained.
#pragma once

#include "UIKit/UIView.h"

using UIControlEvents = unsigned;
constexpr UIControlEvents UIControlEventTouchDown = 1 << 0;
constexpr UIControlEvents UIControlEventTouchUpInside = 1 << 6;
constexpr UIControlEvents UIControlEventValueChanged = 1 << 12;

using UIControlState = unsigned;
constexpr UIControlState UIControlStateNormal = 0;

class UIControl : public UIView {
public:
  using UIView::UIView;

  static Class class_();

  void addTargetActionForControlEvents(id target, SEL action, UIControlEvents events) const;
  // A target of an app class: its Objective-C object.
  void addTargetActionForControlEvents(const NSObject* target, SEL action,
                                       UIControlEvents events) const;
};
