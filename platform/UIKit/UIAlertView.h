// A centred alert with a title, a message, buttons and, by style, a text field. The cancel
// button is index 0, the others follow in the order given. Shown, it is the window's
// front-most subview, kept alive by the window until a button is tapped.
#pragma once

#include "UIKit/UIView.h"

#include <string>
#include <vector>

class UIAlertViewDelegate;
class UIButton;
class UILabel;
class UITextField;

using UIAlertViewStyle = int;
constexpr UIAlertViewStyle UIAlertViewStyleDefault = 0;
constexpr UIAlertViewStyle UIAlertViewStyleSecureTextInput = 1;
constexpr UIAlertViewStyle UIAlertViewStylePlainTextInput = 2;

class UIAlertView : public UIView {
  OBJC_CLASS_INTERFACE(UIAlertView)

public:
  // An empty cancel title means no cancel button (the others then start at index 0).
  UIAlertView(std::string title, std::string message, UIAlertViewDelegate* delegate,
              std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles);

  const std::string& title() const { return _title; }
  const std::string& message() const { return _message; }
  UIAlertViewDelegate* delegate() const { return _delegate; }
  void setDelegate(UIAlertViewDelegate* delegate) { _delegate = delegate; }
  int numberOfButtons() const { return static_cast<int>(_buttonTitles.size()); }
  // Host: every title at once, for the dump and the simulator screen.
  const std::vector<std::string>& buttonTitles() const { return _buttonTitles; }
  std::string buttonTitleAtIndex(int index) const;
  int cancelButtonIndex() const { return _cancelButtonIndex; } // -1: none

  UIAlertViewStyle alertViewStyle() const { return _alertViewStyle; }
  // Styles 1 and 2 have one text field (index 0), empty at first.
  void setAlertViewStyle(UIAlertViewStyle style);
  // nullptr for an index the style has no field for.
  UITextField* textFieldAtIndex(int index) const;
  // Host: for the dump.
  int numberOfTextFields() const { return _textField ? 1 : 0; }
  bool isVisible() const { return superview() != nullptr; }

  // Adds the alert in front of everything in the key window.
  void show();
  void dismissWithClickedButtonIndexAnimated(int index, bool animated);

  // Host: registered as layoutSubviews (OBJC_LAYOUT_METHOD).
  void layoutSubviewsImplementation();
  // Host: the action of the dialog's own buttons (sender: the button), which the runtime
  // reaches by selector.
  void buttonTapped(id sender);

private:
  friend class UIAlertViewTestApi;
  // Tells the delegate, then goes away, as a tap on the button does.
  void clickButtonAtIndex(int index);

  std::string _title;
  std::string _message;
  UIAlertViewDelegate* _delegate;
  std::vector<std::string> _buttonTitles;
  int _cancelButtonIndex = -1;
  UIAlertViewStyle _alertViewStyle = UIAlertViewStyleDefault;
  Strong<UILabel> _titleLabel;
  Strong<UILabel> _messageLabel;
  Strong<UITextField> _textField;
  std::vector<Strong<UIButton>> _buttons;
};
