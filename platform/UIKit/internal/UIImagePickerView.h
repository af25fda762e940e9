// The image picker's view: the list of photos, and the move-and-scale step over it.
#pragma once

#include "UIKit/UIView.h"

class UIImagePickerController;

class UIImagePickerView : public UIView {
  OBJC_CLASS_INTERFACE(UIImagePickerView)

public:
  explicit UIImagePickerView(CGRect frame, UIImagePickerController* controller)
      : UIView(frame), _controller(controller) {}

  // nullptr once the controller has gone.
  UIImagePickerController* controller() const { return _controller; }
  void controllerWillGoAway() { _controller = nullptr; }

private:
  UIImagePickerController* _controller;
};
