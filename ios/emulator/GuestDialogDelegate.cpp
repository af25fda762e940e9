/*
 * Passes the host dialogs' callbacks on to a guest delegate: each override turns its arguments
 * into guest values and hands them to send(), which asks the guest whether it answers the selector
 * before calling it. Results are not read, and a guest error becomes an exception.
 */
#include "GuestDialogDelegate.h"

#include "ObjcRuntimeModel.h"

#include "Foundation/NSDictionary.h"
#include "UIKit/UIActionSheet.h"
#include "UIKit/UIAlertView.h"
#include "UIKit/UIImagePickerController.h"

#include <fmt/format.h>
#include <stdexcept>

GuestDialogDelegate::GuestDialogDelegate(ObjcRuntimeModel& runtime, std::uint64_t guest)
    : runtime_(runtime), guest_(guest) {}

void GuestDialogDelegate::send(const std::string& selector,
                               const std::vector<std::uint64_t>& arguments) {
  // A method the guest does not answer is skipped without an error.
  if (!runtime_.responds(guest_, runtime_.selector(selector))) {
    return;
  }
  std::string error;
  if (!runtime_.send(guest_, selector, &error, arguments)) {
    throw std::runtime_error(fmt::format("{}: {}", selector, error));
  }
}

// The object must be owned by a shared pointer, or shared_from_this() throws.
std::uint64_t GuestDialogDelegate::guestOf(NSObject* object) {
  return runtime_.guestObject(object->shared_from_this());
}

// The index is widened with its sign: -1 becomes 64 set bits, whose low 32 bits are still -1 for
// an armv7 guest.
void GuestDialogDelegate::actionSheetClickedButtonAtIndex(UIActionSheet* actionSheet, int index) {
  send("actionSheet:clickedButtonAtIndex:",
       {guestOf(actionSheet), static_cast<std::uint64_t>(static_cast<std::int64_t>(index))});
}

void GuestDialogDelegate::alertViewClickedButtonAtIndex(UIAlertView* alertView, int index) {
  send("alertView:clickedButtonAtIndex:",
       {guestOf(alertView), static_cast<std::uint64_t>(static_cast<std::int64_t>(index))});
}

void GuestDialogDelegate::imagePickerControllerDidFinishPickingMediaWithInfo(
    UIImagePickerController* picker, const Ref<NSDictionary>& info) {
  send("imagePickerController:didFinishPickingMediaWithInfo:",
       {guestOf(picker), runtime_.guestObject(info)});
}

void GuestDialogDelegate::imagePickerControllerDidCancel(UIImagePickerController* picker) {
  send("imagePickerControllerDidCancel:", {guestOf(picker)});
}
