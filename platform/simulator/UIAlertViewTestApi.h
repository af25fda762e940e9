// A tap on one of the alert's buttons by index, which the device's alert has no method for: the
// simulator screen and tests drive it through this.
#pragma once

#include "UIKit/UIAlertView.h"

class UIAlertViewTestApi {
public:
  explicit UIAlertViewTestApi(UIAlertView& alert) : _alert(alert) {}

  // Tells the delegate, then goes away, as a tap on the button does.
  void clickButtonAtIndex(int index) { _alert.clickButtonAtIndex(index); }

private:
  UIAlertView& _alert;
};
