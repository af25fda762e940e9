// What the application tells its delegate. Protocols are abstract classes with a default for
// every optional method; a delegate adopts them by inheriting.
#pragma once

#include <memory>

class UIApplication;
class UIWindow;

class UIApplicationDelegate {
public:
  virtual ~UIApplicationDelegate() = default;

  virtual void applicationDidFinishLaunching(UIApplication* /*application*/) {}
  // The window property of the protocol.
  virtual std::shared_ptr<UIWindow> window() const { return nullptr; }
  virtual void setWindow(std::shared_ptr<UIWindow> /*window*/) {}
};
