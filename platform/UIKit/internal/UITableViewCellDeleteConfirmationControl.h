// The "Delete" button that confirms a row's deletion.
#pragma once

#include "UIKit/UIButton.h"

class UITableViewCellDeleteConfirmationControl : public UIButton {
  OBJC_CLASS_INTERFACE(UITableViewCellDeleteConfirmationControl)

public:
  UITableViewCellDeleteConfirmationControl();
};
