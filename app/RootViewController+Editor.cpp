// The editor panel: the create and edit sheets, the colour sliders and the photo picker.
#include "RootViewController.h"

#include "UIKit/UIImage.h"
#include "shared/ThemeStore.h"

// Controls find their action by this text, so each string must match the one given to
// sel_registerName; the trailing colon marks a method that takes the sender.
OBJC_METHOD(RootViewController, "informUser", informUser)
OBJC_METHOD(RootViewController, "editOldTheme:", editOldTheme)
OBJC_METHOD(RootViewController, "sliderValueChange", sliderValueChange)
OBJC_METHOD(RootViewController, "getPhoto:", getPhoto)
OBJC_METHOD(RootViewController, "cancelNewTheme", cancelNewTheme)

namespace {

Strong<UISlider> makeSlider(CGRect frame, Ref<UIColor> tint, NSObject* target) {
  auto slider = makeObject<UISlider>(frame);
  slider->setMinimumTrackTintColor(std::move(tint));
  slider->setMaximumValue(1.0f);
  slider->addTargetActionForControlEvents(target, sel_registerName("sliderValueChange"),
                                          UIControlEventValueChanged);
  return slider;
}

Strong<UIButton> makeButton(CGRect frame, const char* title, NSObject* target, const char* action) {
  Strong<UIButton> button = UIButton::buttonWithType(UIButtonTypeRoundedRect);
  button->addTargetActionForControlEvents(target, sel_registerName(action),
                                          UIControlEventTouchDown);
  button->setFrame(frame);
  button->setTitleForState(title, UIControlStateNormal);
  return button;
}

} // namespace

void RootViewController::informUser() {
  Strong<UIActionSheet> sheet;
  if (isEditingTheme) {
    sheet = makeObject<UIActionSheet>("Edit Theme", this, "Cancel", "",
                                      std::vector<std::string>{"Edit", "Rename Theme"});
    sheet->setTag(kEditSheetTag);
  } else {
    sheet = makeObject<UIActionSheet>("Create New Theme", this, "Cancel", "",
                                      std::vector<std::string>{"Create"});
    sheet->setTag(kCreateSheetTag);
  }
  sheet->showInView(view());
}

void RootViewController::editOldTheme(id sender) {
  auto button = objectCast<UIButton>(sender);
  cellToEdit = button != nullptr ? button->tag() : 0;
  isEditingTheme = true;
  informUser();
}

void RootViewController::actionSheetClickedButtonAtIndex(UIActionSheet* actionSheet,
                                                         int buttonIndex) {
  const int tag = actionSheet->tag();
  if (buttonIndex == 0) {
    // A new theme starts without a picture: it gets one only when one is chosen for it.
    if (tag == kCreateSheetTag) {
      imageData = nullptr;
    }
    view1 = makeObject<UIView>(CGRectMake(0, 0, 320, 480));
    redSlider = makeSlider(CGRectMake(25, 50, 270, 10), UIColor::redColor(), this);
    greenSlider = makeSlider(CGRectMake(25, 80, 270, 10), UIColor::greenColor(), this);
    blueSlider = makeSlider(CGRectMake(25, 110, 270, 10), UIColor::blueColor(), this);
    titleLabel = makeObject<UILabel>(CGRectMake(25, 20, 270, 30));
    titleLabel->setText("Title Text Color");
    titleLabel->setBackgroundColor(UIColor::grayColor());
    view1->addSubview(titleLabel);
    view1->addSubview(redSlider);
    view1->addSubview(greenSlider);
    view1->addSubview(blueSlider);
    view1->addSubview(makeButton(CGRectMake(165, 400, 100, 40), "Save", this, "save"));
    view1->addSubview(makeButton(CGRectMake(45, 400, 100, 40), "Cancel", this, "cancelNewTheme"));
    if (!isEditingTheme) {
      view1->addSubview(
          makeButton(CGRectMake(58, 275, 200, 40), "Choose Background", this, "getPhoto:"));
    }
    view1->setBackgroundColor(UIColor::whiteColor());
    view()->addSubview(view1);
  } else if ((tag == kCreateSheetTag && buttonIndex == 1) ||
             (tag == kEditSheetTag && buttonIndex == 2)) {
    isEditingTheme = false;
  }

  if (tag == kEditSheetTag && buttonIndex == 0 && isEditingTheme) {
    mycell =
        mainTableView->cellForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(cellToEdit, 1));
    Strong<UITableViewCell> cell = mycell.lock();
    Ref<NSString> themeName = cell != nullptr ? Ref<NSString>(cell->textLabel()->text()) : nullptr;
    // Without a row there is no theme to read: the sliders stay at 0.0.
    Ref<NSDictionary> info;
    if (ThemeStore::isValidThemeName(themeName)) {
      info = NSDictionary::dictionaryWithContentsOfFile(
          NSString::stringWithFormat(ThemeStore::kUserThemeInfoFormat, themeName));
    }
    redSlider->setValueAnimated(info->objectForKey(ThemeStore::kTitleColorR)->floatValue(), false);
    greenSlider->setValueAnimated(info->objectForKey(ThemeStore::kTitleColorG)->floatValue(),
                                  false);
    blueSlider->setValueAnimated(info->objectForKey(ThemeStore::kTitleColorB)->floatValue(), false);
    sliderValueChange();
  }

  if (tag == kEditSheetTag && buttonIndex == 1 && isEditingTheme) {
    mycell =
        mainTableView->cellForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(cellToEdit, 1));
    auto prompt = makeObject<UIAlertView>("Enter the New Theme Name:", "", this, "Cancel",
                                          std::vector<std::string>{"OK"});
    prompt->setAlertViewStyle(UIAlertViewStylePlainTextInput);
    prompt->setTag(kRenamePromptTag);
    prompt->show();
  }
}

// Previews the colour on the label: sliders at 1.0, 0.5 and 0.0 give an opaque orange. Nothing is
// stored until save reads the sliders itself.
void RootViewController::sliderValueChange() {
  titleLabel->setTextColor(UIColor::colorWithRedGreenBlueAlpha(
      redSlider->value(), greenSlider->value(), blueSlider->value(), 1.0));
}

void RootViewController::getPhoto(id) {
  imagePicker = makeObject<UIImagePickerController>();
  imagePicker->setDelegate(this);
  imagePicker->setAllowsEditing(true);
  imagePicker->setSourceType(UIImagePickerControllerSourceTypePhotoLibrary);
  presentModalViewControllerAnimated(imagePicker, true);
}

void RootViewController::imagePickerControllerDidFinishPickingMediaWithInfo(
    UIImagePickerController*, const Ref<NSDictionary>& info) {
  // The whole picture as chosen, not the moved-and-scaled crop.
  Ref<NSData> png = UIImagePNGRepresentation(
      ref_cast<UIImage>(info->objectForKey(UIImagePickerControllerOriginalImage)));
  // The picker is dismissed whether or not the picture is usable; on failure imageData keeps any
  // earlier choice.
  dismissModalViewControllerAnimated(true);
  if (png == nullptr) {
    showNotice("Photo Not Usable", "The chosen photo could not be read as a picture.");
    return;
  }
  // Held in memory only; the file is written when the theme is saved.
  imageData = png;
}

void RootViewController::imagePickerControllerDidCancel(UIImagePickerController*) {
  dismissModalViewControllerAnimated(true);
}

// Drops the panel without writing. A chosen picture may stay in imageData, but the next "Create"
// clears it.
void RootViewController::cancelNewTheme() {
  isEditingTheme = false;
  view1->removeFromSuperview();
}
