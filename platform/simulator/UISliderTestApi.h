// A drag of a slider's thumb, which the device's slider has no method for: the event script and
// tests drive it through this.
#pragma once

#include "UIKit/UISlider.h"

class UISliderTestApi {
public:
  explicit UISliderTestApi(UISlider& slider) : _slider(slider) {}

  // A drag by the user to the value: clamped; value changed fires when the value changed.
  void dragToValue(float value) { _slider.dragToValue(value); }

private:
  UISlider& _slider;
};
