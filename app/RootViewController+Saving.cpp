// Saving a theme from the editor panel and renaming a theme.
#include "RootViewController.h"

#include "Foundation/NSFileManager.h"
#include "Foundation/NSNumber.h"
#include "UIKit/UIImage.h"
#include "shared/ThemeStore.h"

#include <fmt/core.h>

OBJC_METHOD(RootViewController, "save", save)

namespace {

constexpr int kSaveAlertTag = 2;
constexpr int kRenamePromptTag = 10;
// Tells the user why nothing changed; answering it changes nothing either.
constexpr int kNoticeAlertTag = 20;
constexpr int kOKButtonIndex = 1;

// What the user typed into the alert's field; "Untitled" when nothing.
Ref<NSString> typedName(UIAlertView* alertView) {
  UITextField* field = alertView->textFieldAtIndex(0);
  if (field == nullptr || field->text().empty()) {
    return "Untitled";
  }
  return field->text();
}

// The theme a list row shows, or nothing once the row is gone.
Ref<NSString> themeNameOf(const std::shared_ptr<UITableViewCell>& cell) {
  return cell != nullptr ? Ref<NSString>(cell->textLabel()->text()) : nullptr;
}

// The message colour is the title colour; Removable is stored as a real, as themes always were.
Ref<NSDictionary> themeInfo(float red, float green, float blue) {
  return NSDictionary::dictionaryWithObjectsForKeys(
      NSArray::arrayWithObjects({NSNumber::numberWithFloat(red), NSNumber::numberWithFloat(green),
                                 NSNumber::numberWithFloat(blue), NSNumber::numberWithFloat(red),
                                 NSNumber::numberWithFloat(green), NSNumber::numberWithFloat(blue),
                                 NSNumber::numberWithFloat(1.0f), ThemeStore::kYes}),
      NSArray::arrayWithObjects({ThemeStore::kTitleColorR, ThemeStore::kTitleColorG,
                                 ThemeStore::kTitleColorB, ThemeStore::kMessageColorR,
                                 ThemeStore::kMessageColorG, ThemeStore::kMessageColorB,
                                 ThemeStore::kRemovable, ThemeStore::kCreatedUsingApp}));
}

std::string invalidNameMessage(const Ref<NSString>& name) {
  if (name == nullptr) {
    return "The theme is no longer in the list.";
  }
  return fmt::format("“{}” cannot be a theme name. A name cannot be “.” or “..” or contain “/”.",
                     name->string());
}

} // namespace

void RootViewController::showNotice(const std::string& title, const std::string& message) {
  auto notice =
      std::make_shared<UIAlertView>(title, message, this, "OK", std::vector<std::string>{});
  notice->setTag(kNoticeAlertTag);
  notice->show();
}

void RootViewController::save() {
  std::shared_ptr<UIAlertView> alert;
  if (isEditingTheme) {
    alert = std::make_shared<UIAlertView>(themeNameOf(mycell.lock())->string(),
                                          "Are you sure that you want to save changes?", this,
                                          "Cancel", std::vector<std::string>{"OK"});
  } else {
    alert = std::make_shared<UIAlertView>("Enter the Theme Name:", "", this, "Cancel",
                                          std::vector<std::string>{"OK"});
    alert->setAlertViewStyle(UIAlertViewStylePlainTextInput);
  }
  alert->setTag(kSaveAlertTag);
  alert->show();
}

void RootViewController::alertViewClickedButtonAtIndex(UIAlertView* alertView, int buttonIndex) {
  const int tag = alertView->tag();
  if (tag == kNoticeAlertTag) {
    return;
  }
  if (buttonIndex != kOKButtonIndex) {
    // "Cancel" on the save alert keeps the panel on the theme it was opened for.
    if (tag != kSaveAlertTag) {
      isEditingTheme = false;
    }
    return;
  }
  NSFileManager* fileManager = NSFileManager::defaultManager();

  if (tag == kRenamePromptTag) {
    isEditingTheme = false;
    promptReturn = typedName(alertView);
    Ref<NSString> presentName = themeNameOf(mycell.lock());
    if (!ThemeStore::isValidThemeName(promptReturn) || !ThemeStore::isValidThemeName(presentName)) {
      showNotice("Invalid Name",
                 invalidNameMessage(ThemeStore::isValidThemeName(presentName) ? promptReturn
                                                                              : presentName));
      return;
    }
    Ref<NSString> source =
        NSString::stringWithFormat(ThemeStore::kUserThemeFolderFormat, presentName);
    Ref<NSString> destination =
        NSString::stringWithFormat(ThemeStore::kUserThemeFolderFormat, promptReturn);
    // A failed move changes nothing, so the settings keep naming the current theme.
    if (fileManager->fileExistsAtPath(destination)) {
      showNotice("Name Taken",
                 fmt::format("A theme named “{}” already exists.", promptReturn->string()));
      return;
    }
    if (!fileManager->moveItemAtPathToPathError(source, destination, nullptr)) {
      showNotice("Could Not Rename",
                 fmt::format("“{}” could not be renamed.", presentName->string()));
      return;
    }
    reloadThemeIndex();
    SystemQ = ThemeStore::kNo;
    bool madeCurrent =
        NSDictionary::dictionaryWithObjectsForKeys(
            NSArray::arrayWithObjects({promptReturn, SystemQ}),
            NSArray::arrayWithObjects({ThemeStore::kCurrentThemeKey, ThemeStore::kSystemKey}))
            ->writeToFileAtomically(ThemeStore::kSettingsPath, true);
    mainTableView->reloadData();
    if (!madeCurrent) {
      showNotice("Not Made Current",
                 fmt::format("“{}” was renamed but could not be made the current theme.",
                             promptReturn->string()));
    }
    return;
  }

  if (tag != kSaveAlertTag) {
    isEditingTheme = false;
    return;
  }

  // An edited theme is saved under its own name and keeps its own picture; a new theme takes
  // the typed name and the picture chosen for it.
  const bool editing = isEditingTheme;
  promptReturn = editing ? themeNameOf(mycell.lock()) : typedName(alertView);
  if (!ThemeStore::isValidThemeName(promptReturn)) {
    showNotice("Invalid Name", invalidNameMessage(promptReturn));
    return;
  }
  Ref<NSData> picture = imageData;
  if (editing) {
    picture = UIImagePNGRepresentation(UIImage::imageNamed(
        NSString::stringWithFormat(ThemeStore::kUserThemePictureFormat, promptReturn)));
  }

  Ref<NSString> folder =
      NSString::stringWithFormat(ThemeStore::kUserThemeFolderFormat, promptReturn);
  bool createdFolder = false;
  if (fileManager->fileExistsAtPath(folder)) {
    if (!editing) {
      showNotice("Name Taken",
                 fmt::format("A theme named “{}” already exists.", promptReturn->string()));
      return;
    }
  } else {
    createdFolder = fileManager->createDirectoryAtPathWithIntermediateDirectoriesAttributesError(
        folder, false, nullptr, nullptr);
    if (!createdFolder) {
      showNotice("Could Not Save",
                 fmt::format("The folder for “{}” could not be made.", promptReturn->string()));
      return;
    }
  }
  // Nothing of a half-made new theme stays behind.
  auto undoNewFolder = [&] {
    if (createdFolder) {
      fileManager->removeItemAtPathError(folder, nullptr);
    }
  };
  if (!themeInfo(redSlider->value(), greenSlider->value(), blueSlider->value())
           ->writeToFileAtomically(
               NSString::stringWithFormat(ThemeStore::kUserThemeInfoFormat, promptReturn), true)) {
    undoNewFolder();
    showNotice("Could Not Save",
               fmt::format("The theme “{}” could not be saved.", promptReturn->string()));
    return;
  }
  reloadThemeIndex();
  if (picture != nullptr &&
      !picture->writeToFileAtomically(
          NSString::stringWithFormat(ThemeStore::kFolderPictureFormat, folder), true)) {
    if (createdFolder) {
      undoNewFolder();
      reloadThemeIndex();
      showNotice("Could Not Save",
                 fmt::format("The picture of “{}” could not be saved.", promptReturn->string()));
      return;
    }
    // An edited theme's picture file is left as it was.
    showNotice("Picture Not Rewritten",
               fmt::format("The colours of “{}” were saved; its picture stays as it was.",
                           promptReturn->string()));
  }
  if (editing) {
    imageData = picture;
  }
  view1->removeFromSuperview();
  mainTableView->reloadData();
  isEditingTheme = false;
}
