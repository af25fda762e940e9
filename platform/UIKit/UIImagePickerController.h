// Lets the user choose a photo of the library (/var/mobile/Media/DCIM/<folder>/<file>) and, when
// editing is allowed, move and scale it. Presented modally; shows its photos as a grid of
// thumbnail buttons titled by file name; a photo that does not decode shows an alert and the picker
// stays open.
#pragma once

#include "UIKit/UIViewController.h"

#include <string>
#include <vector>

class UIImage;
class UIImagePickerControllerDelegate;

using UIImagePickerControllerSourceType = int;
constexpr UIImagePickerControllerSourceType UIImagePickerControllerSourceTypePhotoLibrary = 0;

class UIImagePickerController : public UIViewController {
  OBJC_CLASS_INTERFACE(UIImagePickerController)

public:
  UIImagePickerController() = default;
  ~UIImagePickerController() override;

  static bool isSourceTypeAvailable(UIImagePickerControllerSourceType sourceType);

  // Not owned. Adopts UIImagePickerControllerDelegate (and UINavigationControllerDelegate).
  UIImagePickerControllerDelegate* delegate() const { return _delegate; }
  void setDelegate(UIImagePickerControllerDelegate* delegate) { _delegate = delegate; }
  UIImagePickerControllerSourceType sourceType() const { return _sourceType; }
  void setSourceType(UIImagePickerControllerSourceType sourceType) { _sourceType = sourceType; }
  bool allowsEditing() const { return _allowsEditing; }
  void setAllowsEditing(bool allowsEditing) { _allowsEditing = allowsEditing; }

  // Host: the library's photos as device paths, by folder then by file name (listed again when
  // the view loads); the renderer and the dump show them.
  const std::vector<std::string>& photos() const { return _photos; }

  void loadView() override;
  // Host: actions of the picker's own buttons, which the runtime reaches by selector: a photo
  // (sender: its button), the move-and-scale step's "Choose", and "Cancel".
  void photoTapped(id sender);
  void chooseTapped();
  void cancelTapped();

private:
  // The user's steps; the simulator drives them through UIImagePickerControllerTestApi.
  friend class UIImagePickerControllerTestApi;
  // Choosing a photo by file name: false with a reason when there is none of that name. A
  // photo that does not decode shows the alert "This photo can't be used." and the delegate
  // hears nothing; otherwise, with editing allowed the move-and-scale step comes next, else
  // the delegate is told.
  bool choosePhotoNamed(const std::string& fileName, std::string* error);
  bool isShowingEditStep() const { return _chosen != nullptr; }
  // Confirms the move-and-scale step: the delegate gets the original and the crop.
  bool confirmEditStep(std::string* error);
  // Dismisses the picker, then tells the delegate.
  void cancel();

  void listPhotos();
  void showEditStep();
  void finish(const Ref<UIImage>& original, const Ref<UIImage>& edited);

  UIImagePickerControllerDelegate* _delegate = nullptr;
  UIImagePickerControllerSourceType _sourceType = UIImagePickerControllerSourceTypePhotoLibrary;
  bool _allowsEditing = false;
  std::vector<std::string> _photos;
  Ref<UIImage> _chosen;
  Strong<UIView> _editStep;
};
