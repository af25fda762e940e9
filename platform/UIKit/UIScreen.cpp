/*
 * Makes the one screen on first use and never frees it.
 */
#include "UIScreen.h"

OBJC_CLASS_IMPLEMENTATION(UIScreen, NSObject)

UIScreen* UIScreen::mainScreen() {
  static UIScreen* screen = new UIScreen;
  return screen;
}
