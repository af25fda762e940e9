#include "SpringBoard.h"

#include "SBBannerController.h"
#include "SBInstalledApplication.h"
#include "UIKit/UIApplicationMain.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIWindow.h"
#include "simulator/UIEventScript.h"
#include "simulator/UISimulatorScreen.h"

#include <string>

OBJC_CLASS_IMPLEMENTATION(SpringBoard, UIApplication)
OBJC_APPLICATION_FACTORY(SpringBoard)

SpringBoard::SpringBoard() = default;
SpringBoard::~SpringBoard() = default;

void SpringBoard::applicationDidFinishLaunching(UIApplication* /*application*/) {
  CGRect bounds = UIScreen::mainScreen()->bounds();
  // The home screen (wallpaper, icons, dock, status bar) is what a SpringBoard window draws
  // behind its views; banners are its views.
  _window = std::make_shared<UIWindow>(bounds);
  _window->makeKeyAndVisible();
  _bannerController = std::make_shared<SBBannerController>(_window.get());

  // The application lives for the whole process, as its command does.
  // `banner TITLE MESSAGE [BUNDLE-ID]`: a bulletin, from the installed app with that bundle
  // identifier when one is named (its icon shows; an empty title is the app's name).
  UIEventScript::registerCommand(
      "banner", 2, 3, [this](const std::vector<std::string>& args, std::string* error) {
        if (args.size() < 3) {
          _bannerController->presentBanner(args[0], args[1]);
          return true;
        }
        std::optional<SBInstalledApplication> app = SBInstalledApplication::find(args[2]);
        if (!app) {
          *error = "no installed app has the bundle identifier \"" + args[2] + "\"";
          return false;
        }
        _bannerController->presentBanner(args[0].empty() ? app->displayName : args[0], args[1],
                                         app->icon);
        return true;
      });
  // The desktop window's button and key B: a theme changed in the app's window shows on the
  // next banner.
  UISimulatorScreen::addControl("Post Test Banner", 'b', [this, count = 0]() mutable {
    _bannerController->presentBanner("Vantrel", "Test banner " + std::to_string(++count));
  });
}
