// The device's UIWindow.
#pragma once

#include "UIKit/UIView.h"

class UIWindow : public UIView {
public:
  using UIView::UIView;

  static Class class_();
  static Strong<UIWindow> create(CGRect frame = {});

  void makeKeyAndVisible() const;
};
