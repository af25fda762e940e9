/*
 * Runs the choice of a photo from listing the library to telling the delegate. loadView() lists
 * the photos and makes a button for each, tagged with its index in _photos; a tap goes through
 * photoTapped() to choosePhotoNamed(), which loads and decodes the picture. From there finish()
 * reports it at once, or _chosen and _editStep hold the move-and-scale step until it is confirmed
 * or cancelled. finish() and cancel() clear both fields before the delegate is called, so it finds
 * the picker out of that step.
 */
#include "UIImagePickerController.h"

#include "Foundation/NSArray.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSString.h"
#include "ImageResampler.h"
#include "UIAlertView.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIImage.h"
#include "UIImagePickerControllerDelegate.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "internal/UIImagePickerView.h"

#include <algorithm>
#include <cctype>

OBJC_CLASS_IMPLEMENTATION(UIImagePickerController, UIViewController)
OBJC_METHOD(UIImagePickerController, "photoTapped:", photoTapped)
OBJC_METHOD(UIImagePickerController, "chooseTapped", chooseTapped)
OBJC_METHOD(UIImagePickerController, "cancelTapped", cancelTapped)

const char* const UIImagePickerControllerOriginalImage = "UIImagePickerControllerOriginalImage";
const char* const UIImagePickerControllerEditedImage = "UIImagePickerControllerEditedImage";

namespace {

constexpr const char* kLibrary = "/var/mobile/Media/DCIM";
constexpr CGFloat kBarHeight = UIImagePickerView::kBarHeight;

// Takes png, jpg and jpeg in any letter case, so "IMG_1.JPG" passes; names that start with a dot
// or have none are left out.
bool isPhotoName(const std::string& name) {
  auto dot = name.rfind('.');
  if (dot == std::string::npos || name[0] == '.') {
    return false;
  }
  std::string ext = name.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == "png" || ext == "jpg" || ext == "jpeg";
}

std::string fileNameOf(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  Ref<NSArray> listing =
      NSFileManager::defaultManager()->contentsOfDirectoryAtPathError(folder, nullptr);
  for (const Ref<NSObject>& entry : *listing) {
    names.push_back(entry->descriptionText());
  }
  return names;
}

Strong<UIButton> makeBarButton(const std::string& title, CGRect frame, id target,
                               const char* action) {
  auto button = UIButton::buttonWithType(UIButtonTypeRoundedRect);
  button->setFrame(frame);
  button->setTitleForState(title, UIControlStateNormal);
  button->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.35, 0.45, 0.6, 1));
  button->setTitleColor(UIColor::whiteColor());
  // The name must be one registered with OBJC_METHOD above, because the control sends it by
  // selector. The button does not own the target.
  button->addTargetActionForControlEvents(target, sel_registerName(action),
                                          UIControlEventTouchUpInside);
  return button;
}

Strong<UILabel> makeTitle(const std::string& text, CGFloat width) {
  // The 80-point margins keep the title off the bar's buttons: at width 320 it spans 80 to 240,
  // while the buttons lie at 8 to 75 and 245 to 312.
  auto label = makeObject<UILabel>(CGRectMake(80, 0, width - 160, kBarHeight));
  label->setText(text);
  label->setBold(true);
  label->setTextColor(UIColor::whiteColor());
  label->setBackgroundColor(UIColor::clearColor());
  label->setTextAlignment(UILabel::TextAlignment::Center);
  return label;
}

// The largest centred square: what the move-and-scale step offers before the user moves it, at
// no more pixels than the step shows it with (the screen's width). A full-size square of an
// 8-megapixel photo would hold 23 MiB more while the app makes the original's PNG.
Ref<UIImage> centredSquare(const UIImage& image, const ImageBitmap& bitmap) {
  const UIScreen& screen = *UIScreen::mainScreen();
  auto shown = static_cast<std::uint32_t>(screen.bounds().size.width * screen.scale());
  // On the 320-point screen at scale 2, shown is 640: a 3264 x 2448 photo gives a 640-pixel
  // square, a 500 x 400 one its full 400.
  auto crop = ImageResampler::centredSquare(bitmap, std::min({bitmap.width, bitmap.height, shown}));
  return crop ? UIImage::imageWithBitmap(std::move(*crop), image.scale()) : nullptr;
}

} // namespace

UIImagePickerController::~UIImagePickerController() {
  // Without this check view() could load the view, and list the library, during destruction. The
  // view was given this controller as a plain pointer in loadView() and outlives it if something
  // else holds the view, so it is told first.
  if (isViewLoaded()) {
    if (auto* pickerView = objectCast<UIImagePickerView>(view().get())) {
      pickerView->controllerWillGoAway();
    }
  }
}

bool UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType sourceType) {
  return sourceType == UIImagePickerControllerSourceTypePhotoLibrary;
}

void UIImagePickerController::listPhotos() {
  _photos.clear();
  for (const std::string& folder : namesIn(kLibrary)) {
    std::string folderPath = std::string(kLibrary) + "/" + folder;
    bool isDirectory = false;
    // Photos are looked for exactly one folder down, so files lying directly in the library are
    // passed over.
    if (!NSFileManager::defaultManager()->fileExistsAtPathIsDirectory(folderPath, &isDirectory) ||
        !isDirectory) {
      continue;
    }
    for (const std::string& name : namesIn(folderPath)) {
      if (isPhotoName(name)) {
        _photos.push_back(folderPath + "/" + name);
      }
    }
  }
}

void UIImagePickerController::loadView() {
  listPhotos();
  auto view = makeObject<UIImagePickerView>(CGRectMake(0, 20, 320, 460), this);
  view->setBackgroundColor(UIColor::whiteColor());
  for (std::size_t i = 0; i < _photos.size(); ++i) {
    auto photo = UIButton::buttonWithType(UIButtonTypeCustom);
    photo->setTitleForState(fileNameOf(_photos[i]), UIControlStateNormal);
    // photoTapped() reads this index back, so _photos must keep its order while these buttons are
    // in use.
    photo->setTag(static_cast<int>(i));
    photo->addTargetActionForControlEvents(this, sel_registerName("photoTapped:"),
                                           UIControlEventTouchUpInside);
    view->addPhotoButton(photo);
  }
  CGFloat width = view->frame().size.width;
  auto bar = makeObject<UIView>(CGRectMake(0, 0, width, kBarHeight));
  bar->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.43, 0.52, 0.64, 1));
  bar->addSubview(makeTitle("Photos", width));
  bar->addSubview(makeBarButton("Cancel", CGRectMake(width - 75, 7, 67, 30), this, "cancelTapped"));
  view->addSubview(bar);
  setView(view);
}

bool UIImagePickerController::choosePhotoNamed(const std::string& fileName, std::string* error) {
  view(); // the library is listed when the view loads
  auto it = std::find_if(_photos.begin(), _photos.end(),
                         [&](const std::string& path) { return fileNameOf(path) == fileName; });
  if (it == _photos.end()) {
    if (error != nullptr) {
      *error = "the photo library has no photo named \"" + fileName + "\"";
    }
    return false;
  }
  Ref<UIImage> image = UIImage::imageWithContentsOfFile(*it);
  // Decoding now finds damage that the header check misses, and the pixels stay in the image for
  // the next steps. The result is still true, as false means that no photo has the name.
  if (!image || !image->bitmap()) {
    auto alert = makeObject<UIAlertView>("This photo can't be used.",
                                         "It is damaged or in a format that can't be read.",
                                         nullptr, "OK", std::vector<std::string>{});
    alert->show();
    return true;
  }
  _chosen = image;
  if (_allowsEditing) {
    showEditStep();
  } else {
    finish(image, nullptr);
  }
  return true;
}

void UIImagePickerController::showEditStep() {
  UIView* root = view().get();
  CGRect bounds = root->bounds();
  _editStep = makeObject<UIView>(bounds);
  _editStep->setBackgroundColor(UIColor::blackColor());
  CGFloat side = bounds.size.width;
  // Scaled, not stretched, to fill the square in the middle: what is inside it is the crop.
  CGSize size = _chosen->size();
  // The shorter side fills the width and the longer one runs over: a 1600 x 1200 picture in a 320
  // x 460 view gets scale 320 / 1200, so it is 426.7 x 320 at x -53.3 and y 70. The floor of 1e-6
  // avoids a division by zero.
  CGFloat scale = side / std::max<CGFloat>(1e-6, std::min(size.width, size.height));
  CGFloat w = size.width * scale, h = size.height * scale;
  // The frame has the picture's own proportions, so the image view's stretching does not distort
  // it.
  auto picture =
      makeObject<UIImageView>(CGRectMake((side - w) / 2, (bounds.size.height - h) / 2, w, h));
  picture->setImage(_chosen);
  _editStep->addSubview(picture);
  auto bar = makeObject<UIView>(
      CGRectMake(0, bounds.size.height - kBarHeight - 20, side, kBarHeight + 20));
  bar->setBackgroundColor(UIColor::colorWithWhiteAlpha(0.1, 0.8));
  bar->addSubview(makeTitle("Move and Scale", side));
  bar->addSubview(makeBarButton("Cancel", CGRectMake(8, 7, 67, 30), this, "cancelTapped"));
  bar->addSubview(makeBarButton("Choose", CGRectMake(side - 75, 7, 67, 30), this, "chooseTapped"));
  // Added after the picture, the bar lies above it.
  _editStep->addSubview(bar);
  root->addSubview(_editStep);
}

bool UIImagePickerController::confirmEditStep(std::string* error) {
  if (!_chosen) {
    if (error != nullptr) {
      *error = "the image picker shows no move-and-scale step";
    }
    return false;
  }
  // A separate reference is needed: finish() takes its argument by reference and clears _chosen,
  // which would empty the picture if _chosen itself were passed.
  Ref<UIImage> original = _chosen;
  Ref<UIImage> edited;
  // The pixels are not held past the crop: the delegate may then make the original's PNG in
  // their memory (UIImagePNGRepresentation).
  if (std::shared_ptr<const ImageBitmap> bitmap = original->bitmap()) {
    // A failed crop leaves edited null, and finish() then leaves the edited key out.
    edited = centredSquare(*original, *bitmap);
  }
  finish(original, edited);
  return true;
}

void UIImagePickerController::finish(const Ref<UIImage>& original, const Ref<UIImage>& edited) {
  // The delegate usually dismisses the picker, which may drop the last reference to it.
  Strong<NSObject> protector = shared_from_this();
  _chosen.reset();
  if (_editStep) {
    _editStep->removeFromSuperview();
    _editStep.reset();
  }
  NSDictionary::Entries info{{UIImagePickerControllerOriginalImage, original}};
  if (edited) {
    info.emplace(UIImagePickerControllerEditedImage, edited);
  }
  // With no delegate to dismiss the picker, it closes itself.
  if (_delegate == nullptr) {
    dismissModalViewControllerAnimated(true);
    return;
  }
  _delegate->imagePickerControllerDidFinishPickingMediaWithInfo(
      this, makeObject<NSDictionary>(std::move(info)));
}

void UIImagePickerController::cancel() {
  // Dismissing may drop the last reference, yet _delegate is read after it.
  Strong<NSObject> protector = shared_from_this();
  _chosen.reset();
  if (_editStep) {
    _editStep->removeFromSuperview();
    _editStep.reset();
  }
  dismissModalViewControllerAnimated(true);
  if (_delegate != nullptr) {
    _delegate->imagePickerControllerDidCancel(this);
  }
}

void UIImagePickerController::photoTapped(id sender) {
  auto* button = objectCast<UIButton>(sender);
  // A sender that is no button, or a tag that is no index into _photos, does nothing.
  if (button != nullptr && button->tag() >= 0 &&
      static_cast<std::size_t>(button->tag()) < _photos.size()) {
    choosePhotoNamed(fileNameOf(_photos[static_cast<std::size_t>(button->tag())]), nullptr);
  }
}

void UIImagePickerController::chooseTapped() {
  confirmEditStep(nullptr);
}

// "Cancel" in the move-and-scale step goes back to the list; in the list it closes the picker.
void UIImagePickerController::cancelTapped() {
  if (_editStep) {
    // The picker stays presented and the delegate hears nothing of this step back.
    _chosen.reset();
    _editStep->removeFromSuperview();
    _editStep.reset();
    return;
  }
  cancel();
}
