// What an alert view tells its delegate.
#pragma once

class UIAlertView;

class UIAlertViewDelegate {
public:
  virtual ~UIAlertViewDelegate() = default;

  // Sent before the alert goes away.
  virtual void alertViewClickedButtonAtIndex(UIAlertView* /*alertView*/, int /*index*/) {}
};
