// What the image picker tells its delegate.
#pragma once

#include "Foundation/ImportedString.h"
#include "Foundation/NSDictionary.h"
#include "UIKit/ObjcProtocol.h"

class UIImagePickerController;

// UIKit's keys of the info dictionary, read through the import.
extern "C" const id
    UIKitImagePickerControllerOriginalImage __asm__("_UIImagePickerControllerOriginalImage");
extern "C" const id
    UIKitImagePickerControllerEditedImage __asm__("_UIImagePickerControllerEditedImage");
// The whole picture as chosen, and the moved-and-scaled crop (when the picker allows editing).
constexpr ImportedString UIImagePickerControllerOriginalImage{
    &UIKitImagePickerControllerOriginalImage};
constexpr ImportedString UIImagePickerControllerEditedImage{&UIKitImagePickerControllerEditedImage};

class UIImagePickerControllerDelegate : public ObjcProtocol {
public:
  // The picker stays presented: the delegate dismisses it.
  virtual void
  imagePickerControllerDidFinishPickingMediaWithInfo(UIImagePickerController* /*picker*/,
                                                     const Ref<NSDictionary>& /*info*/) {}
  virtual void imagePickerControllerDidCancel(UIImagePickerController* /*picker*/) {}
};
