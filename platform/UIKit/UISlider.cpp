/*
 * Keeps a value within a range, maps it to and from the thumb's place and follows drags. Touches
 * become values in valueAtX(), and setValueFromUser() sends an event when the user changes the
 * value, not when the program does.
 */
#include "UISlider.h"

#include <algorithm>
#include <cmath>

OBJC_CLASS_IMPLEMENTATION(UISlider, UIControl)

namespace {
// The thumb's width: its centre travels from half of it to the width less half of it.
constexpr CGFloat kThumbWidth = 23;
} // namespace

UISlider::UISlider(CGRect frame) : UIControl(frame) {}

void UISlider::setMinimumValue(float value) {
  _minimumValue = value;
  // The other end moves along, since std::clamp needs minimum <= maximum: a minimum of 5 over a
  // maximum of 1 makes both 5.
  _maximumValue = std::max(_maximumValue, value);
  setValue(_value);
}

void UISlider::setMaximumValue(float value) {
  _maximumValue = value;
  _minimumValue = std::min(_minimumValue, value);
  setValue(_value);
}

void UISlider::setValueFromUser(float value, bool byUser) {
  // NaN would pass through std::clamp unchanged.
  float clamped =
      std::isnan(value) ? _minimumValue : std::clamp(value, _minimumValue, _maximumValue);
  if (clamped == _value) {
    return;
  }
  _value = clamped;
  if (byUser) {
    sendActionsForControlEvents(UIControlEventValueChanged);
  }
}

CGFloat UISlider::thumbCenterXForValue(float value) const {
  CGFloat travel = std::max<CGFloat>(0, _frame.size.width - kThumbWidth);
  CGFloat range = _maximumValue - _minimumValue;
  CGFloat fraction = range > 0 ? (value - _minimumValue) / range : 0;
  return kThumbWidth / 2 + travel * std::clamp<CGFloat>(fraction, 0, 1);
}

float UISlider::valueAtX(CGFloat x) const {
  // At width 123 the travel is 100, so x 61.5 gives (61.5 - 11.5) / 100 = 0.5, the middle of the
  // range.
  CGFloat travel = _frame.size.width - kThumbWidth;
  CGFloat fraction = travel > 0 ? (x - kThumbWidth / 2) / travel : 0;
  fraction = std::clamp<CGFloat>(fraction, 0, 1);
  return static_cast<float>(_minimumValue + fraction * (_maximumValue - _minimumValue));
}

void UISlider::touchesBegan(CGPoint point) {
  if (!_enabled) {
    return;
  }
  // An action sent during the touch may release the slider.
  Strong<NSObject> protector = shared_from_this();
  UIControl::touchesBegan(point);
  dragToValue(valueAtX(point.x));
}

void UISlider::touchesMoved(CGPoint point) {
  if (_tracking) {
    dragToValue(valueAtX(point.x));
  }
}

void UISlider::touchesEnded(CGPoint point) {
  if (!_tracking) {
    return;
  }
  Strong<NSObject> protector = shared_from_this();
  // Done before the base class fires touch up inside, so its actions read the final value.
  dragToValue(valueAtX(point.x));
  UIControl::touchesEnded(point);
}
