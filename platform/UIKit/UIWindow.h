// The root of a view tree on screen. The key window is the one that events and dumps reach.
#pragma once

#include "UIKit/UIView.h"

class UIWindow : public UIView {
  OBJC_CLASS_INTERFACE(UIWindow)

public:
  explicit UIWindow(CGRect frame = {});
  ~UIWindow() override;

  // Makes the receiver the key window and shows it. The window must be owned by a Strong;
  // the key window is not owned (whoever made it keeps it alive).
  void makeKeyAndVisible();
  bool isKeyWindow() const;
  // Host: the key window, or nullptr when there is none (or it went away); the simulator and
  // tests reach it without an application (the device asks UIApplication).
  static Strong<UIWindow> keyWindow();

  UIWindow* window() const override { return const_cast<UIWindow*>(this); }
  // A showing alert is modal: touches outside it reach nothing.
  UIView* hitTest(CGPoint point) override;
};
