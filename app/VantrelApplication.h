// The application object, its own delegate: owns the window and the one view controller.
#pragma once

#include "UIKit/UIApplication.h"
#include "UIKit/UIApplicationDelegate.h"
#include "UIKit/UIWindow.h"

#include <memory>

class RootViewController;

class VantrelApplication : public UIApplication, public UIApplicationDelegate {
  OBJC_CLASS_INTERFACE(VantrelApplication)

public:
  VantrelApplication() = default;
  // The controller goes before the window.
  ~VantrelApplication() override;

  void applicationDidFinishLaunching(UIApplication* application) override;

  std::shared_ptr<UIWindow> window() const override { return _window; }
  void setWindow(std::shared_ptr<UIWindow> window) override { _window = std::move(window); }

private:
  std::shared_ptr<UIWindow> _window;
  std::shared_ptr<RootViewController> _viewController;
};
