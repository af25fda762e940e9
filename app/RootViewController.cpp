// The main screen: first-run set-up of the theme store, the theme list with its two buttons,
// the theme index, and the list's editing mode.
#include "RootViewController.h"

#include "ThemeFolders.h"

#include "Foundation/NSError.h"
#include "Foundation/NSFileManager.h"
#include "UIKit/UIImage.h"
#include "shared/ThemeStore.h"

OBJC_CLASS_IMPLEMENTATION(RootViewController, UIViewController)
OBJC_METHOD(RootViewController, "editToggle:", editToggle)

// A directory that cannot be listed reads as empty, so the list always has both sections.
static Ref<NSArray> listDirectory(const char* path) {
  Ref<NSError> error;
  Ref<NSArray> names =
      NSFileManager::defaultManager()->contentsOfDirectoryAtPathError(path, &error);
  return names != nullptr ? names : NSArray::array();
}

void RootViewController::loadView() {
  setView(makeObject<UIView>(UIScreen::mainScreen()->applicationFrame()));

  auto fileManager = NSFileManager::defaultManager();
  if (!fileManager->fileExistsAtPath(ThemeStore::kUserThemeDirectory) &&
      !fileManager->createDirectoryAtPathWithIntermediateDirectoriesAttributesError(
          ThemeStore::kUserThemeDirectory, false, nullptr, nullptr) &&
      !fileManager->fileExistsAtPath(ThemeStore::kUserThemeDirectory)) {
    startNotice = "The folder for your themes could not be made.";
  }
  // What a save or a delete that was cut short left behind. The folder is listed once, for this
  // and for the index: a hundred thousand themes are a hundred thousand names to read.
  Ref<NSArray> userThemeNames = listDirectory(ThemeStore::kUserThemeDirectory);
  ThemeFolders::removeLeftovers(userThemeNames);
  // Only existence counts: a settings file that is there is the user's, whatever it holds.
  switch (ThemeStore::writeDefaultSettingsIfMissing()) {
  case ThemeStore::DefaultSettings::notWritten:
    startNotice = "The settings file could not be written.";
    break;
  case ThemeStore::DefaultSettings::unknown:
    startNotice = "The settings file could not be looked for.";
    break;
  case ThemeStore::DefaultSettings::present:
  case ThemeStore::DefaultSettings::written:
    break;
  }

  setThemeIndex(userThemeNames);

  mainTableView = makeObject<UITableView>(CGRectMake(0, 60, 320, 400), UITableViewStylePlain);
  mainTableView->setDataSource(this);
  mainTableView->setDelegate(this);

  view()->setBackgroundColor(UIColor::colorWithPatternImage(UIImage::imageNamed("pinstripes.png")));
  view()->addSubview(mainTableView);

  Strong<UIButton> newThemeButton = UIButton::buttonWithType(UIButtonTypeRoundedRect);
  newThemeButton->addTargetActionForControlEvents(this, sel_registerName("informUser"),
                                                  UIControlEventTouchDown);
  newThemeButton->setFrame(CGRectMake(110, 10, 100, 40));
  newThemeButton->setTitleForState("New Theme", UIControlStateNormal);
  view()->addSubview(newThemeButton);

  Strong<UIButton> editButton = UIButton::buttonWithType(UIButtonTypeRoundedRect);
  editButton->addTargetActionForControlEvents(this, sel_registerName("editToggle:"),
                                              UIControlEventTouchDown);
  editButton->setFrame(CGRectMake(225, 10, 80, 40));
  editButton->setTitleForState("Edit", UIControlStateNormal);
  view()->addSubview(editButton);

  isEditingTheme = false;
}

void RootViewController::reloadThemeIndex() {
  setThemeIndex(listDirectory(ThemeStore::kUserThemeDirectory));
}

void RootViewController::setThemeIndex(const Ref<NSArray>& userThemeNames) {
  setDirectoryContents(ThemeFolders::withoutWorkNames(userThemeNames));
  Ref<NSArray> systemThemes = listDirectory(ThemeStore::kSystemThemeDirectory);
  setCountries(NSDictionary::dictionaryWithObjectsForKeys(
      NSArray::arrayWithObjects({systemThemes, directoryContents}),
      NSArray::arrayWithObjects({ThemeStore::kSystemSectionTitle, ThemeStore::kUserSectionTitle})));
}

void RootViewController::showStartNotice() {
  if (!startNotice.empty()) {
    showNotice("Could Not Set Up", startNotice);
    startNotice.clear();
  }
}

void RootViewController::editToggle(id sender) {
  auto button = objectCast<UIButton>(sender);
  // The table's state decides, not the button's title.
  if (mainTableView->isEditing()) {
    if (button != nullptr) {
      button->setTitleForState("Edit", UIControlStateNormal);
    }
    mainTableView->setEditingAnimated(false, true);
  } else {
    mainTableView->setEditingAnimated(true, true);
    if (button != nullptr) {
      button->setTitleForState("Done", UIControlStateNormal);
    }
  }
}
