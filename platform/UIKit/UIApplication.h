// The application object: one per process, made by UIApplicationMain.
#pragma once

#include "objc/NSObject.h"

class UIApplicationDelegate;
class UIWindow;

class UIApplication : public NSObject {
  OBJC_CLASS_INTERFACE(UIApplication)

public:
  UIApplication() = default;
  ~UIApplication() override;

  // The object UIApplicationMain made, or nullptr outside it.
  static UIApplication* sharedApplication();
  // Not owned: UIApplicationMain keeps the delegate alive for the life of the process.
  UIApplicationDelegate* delegate() const { return _delegate; }
  void setDelegate(UIApplicationDelegate* delegate) { _delegate = delegate; }
  Strong<UIWindow> keyWindow() const;

private:
  friend int UIApplicationMain(int, char**, const char*, const char*);
  static void setSharedApplication(UIApplication* application);

  UIApplicationDelegate* _delegate = nullptr;
};
