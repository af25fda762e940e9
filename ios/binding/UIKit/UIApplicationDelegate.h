// What the application tells its delegate. Protocols are abstract classes with a default for
// every optional method; a delegate adopts them by inheriting.
#pragma once

#include "UIKit/ObjcProtocol.h"
#include "UIKit/UIWindow.h"

class UIApplication;

class UIApplicationDelegate : public ObjcProtocol {
public:
  virtual void applicationDidFinishLaunching(UIApplication* /*application*/) {}
  // The window property of the protocol.
  virtual Strong<UIWindow> window() const { return nullptr; }
  virtual void setWindow(Strong<UIWindow> /*window*/) {}
};
