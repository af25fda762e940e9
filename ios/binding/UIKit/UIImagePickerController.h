// The device's UIImagePickerController.
#pragma once

#include "UIKit/UIViewController.h"

class UIImagePickerControllerDelegate;

using UIImagePickerControllerSourceType = int;
constexpr UIImagePickerControllerSourceType UIImagePickerControllerSourceTypePhotoLibrary = 0;

class UIImagePickerController : public UIViewController {
public:
  using UIViewController::UIViewController;

  static Class class_();
  static Strong<UIImagePickerController> create();

  // Not retained. The device's delegate adopts UINavigationControllerDelegate too.
  void setDelegate(UIImagePickerControllerDelegate* delegate) const;
  void setSourceType(UIImagePickerControllerSourceType sourceType) const;
  void setAllowsEditing(bool allowsEditing) const;
};
