// The device's UIActionSheet. Buttons are indexed as the device has them: the destructive
// button (if any) first, then the others, the cancel button last.
#pragma once

#include "UIKit/UIView.h"

#include <string>
#include <vector>

class UIActionSheetDelegate;

class UIActionSheet : public UIView {
public:
  using UIView::UIView;

  static Class class_();
  // initWithTitle:delegate:cancelButtonTitle:destructiveButtonTitle:otherButtonTitles:. An empty
  // title leaves that button out (as nil does). The delegate is not retained.
  static Strong<UIActionSheet> create(const std::string& title, UIActionSheetDelegate* delegate,
                                      const std::string& cancelButtonTitle,
                                      const std::string& destructiveButtonTitle,
                                      const std::vector<std::string>& otherButtonTitles);

  void showInView(const Strong<UIView>& view) const;
};
