// Saving a theme from the editor panel and renaming a theme.
#include "RootViewController.h"

#include "CurrentTheme.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSNumber.h"
#include "ThemeFolders.h"
#include "UIKit/UIImage.h"
#include "shared/ThemeStore.h"

#include <fmt/core.h>

OBJC_METHOD(RootViewController, "save", save)

namespace {

constexpr int kOKButtonIndex = 1;

// What the user typed into the alert's field; "Untitled" when nothing.
Ref<NSString> typedName(UIAlertView* alertView) {
  auto field = alertView->textFieldAtIndex(0);
  if (field == nullptr || field->text().empty()) {
    return "Untitled";
  }
  return field->text();
}

// The theme a list row shows, or nothing once the row is gone.
Ref<NSString> themeNameOf(const Strong<UITableViewCell>& cell) {
  return cell != nullptr ? Ref<NSString>(cell->textLabel()->text()) : nullptr;
}

// The message colour is the title colour; Removable is stored as the real number 1.0.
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

// What to tell the user when nothing was changed.
struct Notice {
  std::string title, message;
};

// True, with what to tell the user, when the name cannot name one theme folder, or, for a
// name being given, one that the settings file can hold.
bool refuseName(const Ref<NSString>& name, bool given, Notice* notice) {
  if (given ? ThemeStore::isStorableThemeName(name) && !ThemeFolders::isWorkName(name->string())
            : ThemeStore::isValidThemeName(name)) {
    return false;
  }
  if (name == nullptr) {
    *notice = {"Theme Not Found", "The theme is no longer in the list."};
  } else if (ThemeFolders::isWorkName(name->string())) {
    *notice = {"Invalid Name", fmt::format("Names beginning with “{}” are kept for the app's own "
                                           "use.",
                                           ThemeFolders::kWorkPrefix)};
  } else {
    *notice = {"Invalid Name", fmt::format("“{}” cannot be a theme name. A name cannot be “.” or "
                                           "“..” or contain “/” or control characters.",
                                           name->string())};
  }
  return true;
}

// Moves a user theme's folder to a new name; never over anything that exists.
bool moveThemeFolder(const Ref<NSString>& from, const Ref<NSString>& to, Notice* notice) {
  if (refuseName(to, true, notice) || refuseName(from, false, notice)) {
    return false;
  }
  auto fileManager = NSFileManager::defaultManager();
  Ref<NSString> destination = NSString::stringWithFormat(ThemeStore::kUserThemeFolderFormat, to);
  if (fileManager->fileExistsAtPath(destination)) {
    *notice = {"Name Taken", fmt::format("A theme named “{}” already exists.", to->string())};
    return false;
  }
  if (!ThemeFolders::beginRename(from, to)) {
    *notice = {"Could Not Rename", fmt::format("“{}” could not be renamed.", from->string())};
    return false;
  }
  return true;
}

// Writes a theme's Info.plist, then its picture when there is one: a new theme appears whole
// or not at all and never replaces anything; an edited one keeps both old files on failure.
bool writeThemeFolder(const Ref<NSString>& name, bool isNew, const Ref<NSDictionary>& info,
                      const Ref<NSData>& picture, Notice* notice) {
  if (refuseName(name, isNew, notice)) {
    return false;
  }
  auto fileManager = NSFileManager::defaultManager();
  bool exists = fileManager->fileExistsAtPath(
      NSString::stringWithFormat(ThemeStore::kUserThemeFolderFormat, name));
  if (exists && isNew) {
    *notice = {"Name Taken", fmt::format("A theme named “{}” already exists.", name->string())};
    return false;
  }
  // An edited theme whose folder has gone is made again, as a new one is.
  ThemeFolders::Failure failure = exists ? ThemeFolders::rewrite(name, info, picture)
                                         : ThemeFolders::create(name, info, picture);
  const char* message = nullptr;
  switch (failure) {
  case ThemeFolders::Failure::none:
    return true;
  case ThemeFolders::Failure::folder:
    message = "The folder for “{}” could not be made.";
    break;
  case ThemeFolders::Failure::info:
    message = "The theme “{}” could not be saved.";
    break;
  case ThemeFolders::Failure::picture:
    message = "The picture of “{}” could not be saved.";
    break;
  case ThemeFolders::Failure::move:
    message = "The theme “{}” could not be put in place.";
    break;
  }
  *notice = {"Could Not Save", fmt::format(fmt::runtime(message), name->string())};
  return false;
}

} // namespace

void RootViewController::showNotice(const std::string& title, const std::string& message) {
  auto notice = makeObject<UIAlertView>(title, message, this, "OK", std::vector<std::string>{});
  notice->setTag(kNoticeAlertTag);
  notice->show();
}

void RootViewController::save() {
  Strong<UIAlertView> alert;
  if (isEditingTheme) {
    alert = makeObject<UIAlertView>(themeNameOf(mycell.lock())->string(),
                                    "Are you sure that you want to save changes?", this, "Cancel",
                                    std::vector<std::string>{"OK"});
  } else {
    alert = makeObject<UIAlertView>("Enter the Theme Name:", "", this, "Cancel",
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
  Notice notice;

  if (tag == kRenamePromptTag) {
    isEditingTheme = false;
    promptReturn = typedName(alertView);
    Ref<NSString> oldName = themeNameOf(mycell.lock());
    bool wasCurrent = CurrentTheme::read().names(CurrentTheme::kUserSection, oldName);
    // A failed move changes nothing, so the settings keep naming the current theme.
    if (!moveThemeFolder(oldName, promptReturn, &notice)) {
      showNotice(notice.title, notice.message);
      return;
    }
    SystemQ = ThemeStore::kNo;
    bool madeCurrent = CurrentTheme::write(promptReturn, SystemQ);
    // The current theme keeps its name rather than leave the settings naming no theme.
    bool undone =
        !madeCurrent && wasCurrent &&
        NSFileManager::defaultManager()->moveItemAtPathToPathError(
            NSString::stringWithFormat(ThemeStore::kUserThemeFolderFormat, promptReturn),
            NSString::stringWithFormat(ThemeStore::kUserThemeFolderFormat, oldName), nullptr);
    ThemeFolders::endRename();
    reloadThemeIndex();
    reloadThemeList();
    if (undone) {
      showNotice("Could Not Rename", fmt::format("“{}” could not be renamed.", oldName->string()));
    } else if (!madeCurrent) {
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
  // An edited theme is saved under its own name with its own picture; a new theme under the
  // typed name with the picture chosen for it. A refused save leaves the panel as it was.
  const bool editing = isEditingTheme;
  promptReturn = editing ? themeNameOf(mycell.lock()) : typedName(alertView);
  Ref<NSData> picture = imageData;
  if (editing && ThemeStore::isValidThemeName(promptReturn)) {
    picture = UIImagePNGRepresentation(UIImage::imageNamed(
        NSString::stringWithFormat(ThemeStore::kUserThemePictureFormat, promptReturn)));
  }
  if (!writeThemeFolder(promptReturn, !editing,
                        themeInfo(redSlider->value(), greenSlider->value(), blueSlider->value()),
                        picture, &notice)) {
    showNotice(notice.title, notice.message);
    return;
  }
  if (editing) {
    imageData = picture;
  }
  reloadThemeIndex();
  view1->removeFromSuperview();
  reloadThemeList();
  isEditingTheme = false;
}
