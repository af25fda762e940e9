/*
 * Sets up a 22 by 22 custom-type button at (8, 11), red, with "-" as its title.
 */
#include "UITableViewCellEditControl.h"

#include "UIKit/UIColor.h"

OBJC_CLASS_IMPLEMENTATION(UITableViewCellEditControl, UIButton)

UITableViewCellEditControl::UITableViewCellEditControl()
    : UIButton(UIButtonTypeCustom, CGRectMake(8, 11, 22, 22)) {
  setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.85, 0.1, 0.1, 1));
  setTitleForState("-", UIControlStateNormal);
}
