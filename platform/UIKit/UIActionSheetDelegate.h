// What an action sheet tells its delegate.
#pragma once

class UIActionSheet;

class UIActionSheetDelegate {
public:
  virtual ~UIActionSheetDelegate() = default;

  // Sent before the sheet goes away.
  virtual void actionSheetClickedButtonAtIndex(UIActionSheet* /*actionSheet*/, int /*index*/) {}
};
