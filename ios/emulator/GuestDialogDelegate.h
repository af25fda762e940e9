// The host delegate of an action sheet, an alert view or an image picker whose delegate is a
// guest object: each call is sent to the guest's method with the guest's objects (NSInteger
// button indexes, the picker's info dictionary), as the device's dialogs send it. A guest
// failure throws.
#pragma once

#include "UIKit/UIActionSheetDelegate.h"
#include "UIKit/UIAlertViewDelegate.h"
#include "UIKit/UIImagePickerControllerDelegate.h"

#include <cstdint>
#include <string>
#include <vector>

class NSObject;
class ObjcRuntimeModel;

class GuestDialogDelegate : public UIActionSheetDelegate,
                            public UIAlertViewDelegate,
                            public UIImagePickerControllerDelegate {
public:
  GuestDialogDelegate(ObjcRuntimeModel& runtime, std::uint64_t guest);

  void actionSheetClickedButtonAtIndex(UIActionSheet* actionSheet, int index) override;
  void alertViewClickedButtonAtIndex(UIAlertView* alertView, int index) override;
  void imagePickerControllerDidFinishPickingMediaWithInfo(UIImagePickerController* picker,
                                                          const Ref<NSDictionary>& info) override;
  void imagePickerControllerDidCancel(UIImagePickerController* picker) override;

private:
  // Sends the selector when the guest answers it, as the platform asks optional methods.
  void send(const std::string& selector, const std::vector<std::uint64_t>& arguments);
  std::uint64_t guestOf(NSObject* object);

  ObjcRuntimeModel& runtime_;
  std::uint64_t guest_;
};
