// The device's UIAlertView. The cancel button is index 0, the others follow in the order given.
#pragma once

#include "UIKit/UITextField.h"
#include "UIKit/UIView.h"

#include <string>
#include <vector>

class UIAlertViewDelegate;

using UIAlertViewStyle = int;
constexpr UIAlertViewStyle UIAlertViewStyleDefault = 0;
constexpr UIAlertViewStyle UIAlertViewStyleSecureTextInput = 1;
constexpr UIAlertViewStyle UIAlertViewStylePlainTextInput = 2;
constexpr UIAlertViewStyle UIAlertViewStyleLoginAndPasswordInput = 3;

class UIAlertView : public UIView {
public:
  using UIView::UIView;

  static Class class_();
  // initWithTitle:message:delegate:cancelButtonTitle:otherButtonTitles:. An empty cancel title
  // means no cancel button (the others then start at index 0). The delegate is not retained.
  static Strong<UIAlertView> create(const std::string& title, const std::string& message,
                                    UIAlertViewDelegate* delegate,
                                    const std::string& cancelButtonTitle,
                                    const std::vector<std::string>& otherButtonTitles);

  UIAlertViewStyle alertViewStyle() const;
  void setAlertViewStyle(UIAlertViewStyle style) const;
  // Nothing for an index the style has no field for (where the device would raise). The host
  // lends a pointer; here a reference, which outlives the expression safely.
  Strong<UITextField> textFieldAtIndex(int index) const;

  void show() const;
};
