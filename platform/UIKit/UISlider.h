// A horizontal slider from minimumValue to maximumValue. The value is always kept within the
// range; value changed fires only when the user moves the thumb, never when code sets it.
#pragma once

#include "UIKit/UIControl.h"

#include <memory>

class UISlider : public UIControl {
  OBJC_CLASS_INTERFACE(UISlider)

public:
  explicit UISlider(CGRect frame = {});

  float value() const { return _value; }
  // Code's change: clamped, no event.
  void setValue(float value) { setValueFromUser(value, false); }
  void setValueAnimated(float value, bool /*animated*/) { setValue(value); }
  float minimumValue() const { return _minimumValue; }
  float maximumValue() const { return _maximumValue; }
  // The range keeps minimum <= maximum; the value is clamped into it again.
  void setMinimumValue(float value);
  void setMaximumValue(float value);
  const Ref<UIColor>& minimumTrackTintColor() const { return _minimumTrackTint; }
  void setMinimumTrackTintColor(Ref<UIColor> color) { _minimumTrackTint = std::move(color); }

  // Host: where the thumb's centre lies for a value, in the slider's coordinates (the renderer
  // draws the thumb there).
  CGFloat thumbCenterXForValue(float value) const;

  void touchesBegan(CGPoint point) override;
  void touchesMoved(CGPoint point) override;
  void touchesEnded(CGPoint point) override;

private:
  friend class UISliderTestApi;
  // A drag by the user to the value: clamped; value changed fires when the value changed.
  void dragToValue(float value) { setValueFromUser(value, true); }
  // Does nothing when the clamped value equals the current one.
  void setValueFromUser(float value, bool byUser);
  float valueAtX(CGFloat x) const;

  float _value = 0, _minimumValue = 0, _maximumValue = 1;
  Ref<UIColor> _minimumTrackTint;
};
