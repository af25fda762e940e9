// SpringBoard's application object, its own delegate: shows the home screen and presents a
// banner for each bulletin (the event command `banner TITLE MESSAGE`).
#pragma once

#include "UIKit/UIApplication.h"
#include "UIKit/UIApplicationDelegate.h"

#include <memory>

class SBBannerController;
class UIWindow;

class SpringBoard : public UIApplication, public UIApplicationDelegate {
  OBJC_CLASS_INTERFACE(SpringBoard)

public:
  static constexpr const char* kBundleIdentifier = "com.apple.springboard";
  static constexpr const char* kExecutableName = "SpringBoard";

  SpringBoard();
  ~SpringBoard() override;

  void applicationDidFinishLaunching(UIApplication* application) override;
  std::shared_ptr<UIWindow> window() const override { return _window; }
  void setWindow(std::shared_ptr<UIWindow> window) override { _window = std::move(window); }
  SBBannerController* bannerController() const { return _bannerController.get(); }

private:
  std::shared_ptr<UIWindow> _window;
  std::shared_ptr<SBBannerController> _bannerController;
};
