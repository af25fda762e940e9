// The messages the platform sends an application, its delegate, a view controller, a table's
// data source and delegate, and the delegates of action sheets, alert views and image pickers,
// each with the member that answers it on the host. An app class answers those of the members
// it declares itself: an inherited one is its device class's own (or the protocol's default,
// which is the platform's when the message goes unanswered).
#pragma once

#include "MethodTrampoline.h"

#include <concepts>

namespace objc {

#define VANTREL_PROTOCOL_METHOD(selector, member)                                                  \
  if constexpr (requires { &T::member; }) {                                                        \
    if constexpr (std::same_as<typename MethodTrampoline<T, &T::member>::DeclaringClass, T>) {     \
      AppClass<T>::template addMethod<&T::member>(cls, selector);                                  \
    }                                                                                              \
  }

template <class T> void addProtocolMethods(Class cls) {
  // UIApplicationDelegate
  VANTREL_PROTOCOL_METHOD("applicationDidFinishLaunching:", applicationDidFinishLaunching)
  VANTREL_PROTOCOL_METHOD("window", window)
  VANTREL_PROTOCOL_METHOD("setWindow:", setWindow)
  // UIViewController
  VANTREL_PROTOCOL_METHOD("loadView", loadView)
  VANTREL_PROTOCOL_METHOD("viewDidLoad", viewDidLoad)
  // UITableViewDataSource
  VANTREL_PROTOCOL_METHOD("numberOfSectionsInTableView:", numberOfSectionsInTableView)
  VANTREL_PROTOCOL_METHOD("tableView:titleForHeaderInSection:", tableViewTitleForHeaderInSection)
  VANTREL_PROTOCOL_METHOD("tableView:numberOfRowsInSection:", tableViewNumberOfRowsInSection)
  VANTREL_PROTOCOL_METHOD("tableView:cellForRowAtIndexPath:", tableViewCellForRowAtIndexPath)
  VANTREL_PROTOCOL_METHOD("tableView:canEditRowAtIndexPath:", tableViewCanEditRowAtIndexPath)
  VANTREL_PROTOCOL_METHOD("tableView:commitEditingStyle:forRowAtIndexPath:",
                          tableViewCommitEditingStyleForRowAtIndexPath)
  // UITableViewDelegate
  VANTREL_PROTOCOL_METHOD("tableView:didSelectRowAtIndexPath:", tableViewDidSelectRowAtIndexPath)
  // UIActionSheetDelegate, UIAlertViewDelegate
  VANTREL_PROTOCOL_METHOD("actionSheet:clickedButtonAtIndex:", actionSheetClickedButtonAtIndex)
  VANTREL_PROTOCOL_METHOD("alertView:clickedButtonAtIndex:", alertViewClickedButtonAtIndex)
  // UIImagePickerControllerDelegate
  VANTREL_PROTOCOL_METHOD("imagePickerController:didFinishPickingMediaWithInfo:",
                          imagePickerControllerDidFinishPickingMediaWithInfo)
  VANTREL_PROTOCOL_METHOD("imagePickerControllerDidCancel:", imagePickerControllerDidCancel)
}

#undef VANTREL_PROTOCOL_METHOD

} // namespace objc
