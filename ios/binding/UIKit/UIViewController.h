// The device's UIViewController. An app's controller is of a class made at run time, whose
// loadView reaches the C++ override.
#pragma once

#include "UIKit/UIView.h"

class UIViewController : public NSObject {
public:
  using NSObject::NSObject;
  virtual ~UIViewController() = default;

  static Class class_();

  // Runs loadView the first time.
  Strong<UIView> view() const;
  void setView(const Strong<UIView>& view) const;
  // The controller's own: a plain view with the main screen's application frame.
  virtual void loadView();

  void presentModalViewControllerAnimated(const Strong<UIViewController>& controller,
                                          bool animated) const;
  // Sent to the presenting controller or to the presented one.
  void dismissModalViewControllerAnimated(bool animated) const;
};
