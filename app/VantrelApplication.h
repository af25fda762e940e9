// The application object, its own delegate: owns the window and the one view controller.
#pragma once

#include "UIKit/UIApplication.h"
#include "UIKit/UIApplicationDelegate.h"
#include "UIKit/UIWindow.h"

class RootViewController;

class VantrelApplication : public UIApplication, public UIApplicationDelegate {
  OBJC_CLASS_INTERFACE(VantrelApplication)

public:
  VantrelApplication() = default;
  // The controller goes before the window.
  ~VantrelApplication() override;

  void applicationDidFinishLaunching(UIApplication* application) override;

  Strong<UIWindow> window() const override { return _window; }
  void setWindow(Strong<UIWindow> window) override { _window = std::move(window); }

private:
  Strong<UIWindow> _window;
  Strong<RootViewController> _viewController;
};
