/*
 * Sets up a custom-type button, 64 by 30 at (0, 7), with a red background and "Delete" as its
 * normal title.
 */
#include "UITableViewCellDeleteConfirmationControl.h"

#include "UIKit/UIColor.h"

OBJC_CLASS_IMPLEMENTATION(UITableViewCellDeleteConfirmationControl, UIButton)

UITableViewCellDeleteConfirmationControl::UITableViewCellDeleteConfirmationControl()
    : UIButton(UIButtonTypeCustom, CGRectMake(0, 7, 64, 30)) {
  setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.85, 0.1, 0.1, 1));
  setTitleForState("Delete", UIControlStateNormal);
}
