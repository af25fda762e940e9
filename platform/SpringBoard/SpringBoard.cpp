#include "SpringBoard.h"

#include "SBBannerController.h"
#include "UIKit/UIApplicationMain.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIEventScript.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIWindow.h"

OBJC_CLASS_IMPLEMENTATION(SpringBoard, UIApplication)
OBJC_APPLICATION_FACTORY(SpringBoard)

namespace {

std::shared_ptr<UILabel> makeLabel(const std::string& text, CGRect frame, CGFloat size) {
  auto label = std::make_shared<UILabel>(frame);
  label->setText(text);
  label->setFontSize(size);
  label->setTextAlignment(UILabel::TextAlignment::Center);
  label->setTextColor(UIColor::whiteColor());
  label->setBackgroundColor(UIColor::clearColor());
  return label;
}

// The wallpaper with the status bar and the one icon the home screen shows here.
std::shared_ptr<UIView> makeHomeScreen(CGRect bounds) {
  auto home = std::make_shared<UIView>(bounds);
  home->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.11, 0.2, 0.36, 1));
  auto statusBar = std::make_shared<UIView>(CGRectMake(0, 0, bounds.size.width, 20));
  statusBar->setBackgroundColor(UIColor::blackColor());
  statusBar->addSubview(makeLabel("9:41 AM", CGRectMake(0, 2, bounds.size.width, 16), 12));
  home->addSubview(statusBar);
  auto icon = std::make_shared<UIView>(CGRectMake(16, 30, 57, 57));
  icon->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.25, 0.55, 0.9, 1));
  home->addSubview(icon);
  home->addSubview(makeLabel("Vantrel", CGRectMake(8, 89, 73, 14), 11));
  return home;
}

} // namespace

SpringBoard::SpringBoard() = default;
SpringBoard::~SpringBoard() = default;

void SpringBoard::applicationDidFinishLaunching(UIApplication* /*application*/) {
  CGRect bounds = UIScreen::mainScreen()->bounds();
  _window = std::make_shared<UIWindow>(bounds);
  _window->addSubview(makeHomeScreen(bounds));
  _window->makeKeyAndVisible();
  _bannerController = std::make_shared<SBBannerController>(_window.get());

  // The application lives for the whole process, as its command does.
  UIEventScript::registerCommand("banner", 2, 2,
                                 [this](const std::vector<std::string>& args, std::string*) {
                                   _bannerController->presentBanner(args[0], args[1]);
                                   return true;
                                 });
}
