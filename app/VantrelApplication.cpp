#include "VantrelApplication.h"

#include "RootViewController.h"
#include "UIKit/UIApplicationMain.h"
#include "UIKit/UIScreen.h"

OBJC_CLASS_IMPLEMENTATION(VantrelApplication, UIApplication)
OBJC_APPLICATION_FACTORY(VantrelApplication)

VantrelApplication::~VantrelApplication() {
  _viewController.reset();
  _window.reset();
}

void VantrelApplication::applicationDidFinishLaunching(UIApplication* /*application*/) {
  _window = makeObject<UIWindow>(UIScreen::mainScreen()->bounds());
  _viewController = makeObject<RootViewController>();
  _window->addSubview(_viewController->view());
  _window->makeKeyAndVisible();
  _viewController->showStartNotice();
}
