// The round delete control a table view shows on an editable row while editing.
#pragma once

#include "UIKit/UIButton.h"

class UITableViewCellEditControl : public UIButton {
  OBJC_CLASS_INTERFACE(UITableViewCellEditControl)

public:
  UITableViewCellEditControl();
};
