// What an alert view tells its delegate.
#pragma once

#include "UIKit/ObjcProtocol.h"

class UIAlertView;

class UIAlertViewDelegate : public ObjcProtocol {
public:
  // Sent before the alert goes away.
  virtual void alertViewClickedButtonAtIndex(UIAlertView* /*alertView*/, int /*index*/) {}
};
