// What an action sheet tells its delegate.
#pragma once

#include "UIKit/ObjcProtocol.h"

class UIActionSheet;

class UIActionSheetDelegate : public ObjcProtocol {
public:
  // Sent before the sheet goes away.
  virtual void actionSheetClickedButtonAtIndex(UIActionSheet* /*actionSheet*/, int /*index*/) {}
};
