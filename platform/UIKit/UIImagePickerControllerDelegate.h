// What the image picker tells its delegate.
#pragma once

#include "Foundation/NSDictionary.h"

class UIImagePickerController;

// Keys of the info dictionary: the whole picture as chosen, and the moved-and-scaled crop
// (only when the picker allows editing). Both are UIImage objects (ref_cast<UIImage>).
extern const char* const UIImagePickerControllerOriginalImage;
extern const char* const UIImagePickerControllerEditedImage;

class UIImagePickerControllerDelegate {
public:
  virtual ~UIImagePickerControllerDelegate() = default;

  // The picker stays presented: the delegate dismisses it.
  virtual void
  imagePickerControllerDidFinishPickingMediaWithInfo(UIImagePickerController* /*picker*/,
                                                     const Ref<NSDictionary>& /*info*/) {}
  // Sent after a cancelled picker has dismissed itself; the default does nothing more.
  virtual void imagePickerControllerDidCancel(UIImagePickerController* /*picker*/) {}
};
