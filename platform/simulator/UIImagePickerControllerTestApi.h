// The user's steps in an image picker, which the device's picker has no method for: the event
// script and tests drive them through this.
#pragma once

#include "UIKit/UIImagePickerController.h"

#include <string>

class UIImagePickerControllerTestApi {
public:
  explicit UIImagePickerControllerTestApi(UIImagePickerController& picker) : _picker(picker) {}

  // Choosing a photo by file name: false with a reason when there is none of that name. A
  // photo that does not decode shows the alert "This photo can't be used." and the delegate
  // hears nothing; otherwise, with editing allowed the move-and-scale step comes next, else
  // the delegate is told.
  bool choosePhotoNamed(const std::string& fileName, std::string* error) {
    return _picker.choosePhotoNamed(fileName, error);
  }
  bool isShowingEditStep() const { return _picker.isShowingEditStep(); }
  // Confirms the move-and-scale step: the delegate gets the original and the crop.
  bool confirmEditStep(std::string* error) { return _picker.confirmEditStep(error); }
  // Dismisses the picker, then tells the delegate.
  void cancel() { _picker.cancel(); }

private:
  UIImagePickerController& _picker;
};
