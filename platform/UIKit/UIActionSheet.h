// A sheet of buttons that slides over the screen. Buttons are indexed in the order given: the
// destructive button (if any) first, then the others, the cancel button last. Shown, it is the
// window's front-most subview, kept alive by the window until a button is tapped.
#pragma once

#include "UIKit/UIView.h"

#include <string>
#include <vector>

class UIActionSheetDelegate;
class UIButton;
class UILabel;

class UIActionSheet : public UIView {
  OBJC_CLASS_INTERFACE(UIActionSheet)

public:
  // An empty title leaves that button out (as nil does).
  UIActionSheet(std::string title, UIActionSheetDelegate* delegate, std::string cancelButtonTitle,
                std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles);

  const std::string& title() const { return _title; }
  UIActionSheetDelegate* delegate() const { return _delegate; }
  void setDelegate(UIActionSheetDelegate* delegate) { _delegate = delegate; }
  int numberOfButtons() const { return static_cast<int>(_buttonTitles.size()); }
  // Host: every title at once, for the dump and the simulator screen.
  const std::vector<std::string>& buttonTitles() const { return _buttonTitles; }
  std::string buttonTitleAtIndex(int index) const;
  int cancelButtonIndex() const { return _cancelButtonIndex; }           // -1: none
  int destructiveButtonIndex() const { return _destructiveButtonIndex; } // -1: none
  bool isVisible() const { return superview() != nullptr; }

  // Adds the sheet in front of everything in view's window (the key window if view has none).
  void showInView(const Strong<UIView>& view);
  void dismissWithClickedButtonIndexAnimated(int index, bool animated);

  // Host: registered as layoutSubviews (OBJC_LAYOUT_METHOD).
  void layoutSubviewsImplementation();
  // Host: the action of the dialog's own buttons (sender: the button), which the runtime
  // reaches by selector.
  void buttonTapped(id sender);

private:
  // Tells the delegate, then goes away, as a tap on the button does.
  void clickButtonAtIndex(int index);

  std::string _title;
  UIActionSheetDelegate* _delegate;
  std::vector<std::string> _buttonTitles;
  int _cancelButtonIndex = -1;
  int _destructiveButtonIndex = -1;
  Strong<UILabel> _titleLabel;
  std::vector<Strong<UIButton>> _buttons;
};
