// A one-line text entry. The event script's `type` command sets its text as typing does.
#pragma once

#include "UIKit/UIControl.h"

#include <string>

class UITextField : public UIControl {
  OBJC_CLASS_INTERFACE(UITextField)

public:
  explicit UITextField(CGRect frame = {});

  const std::string& text() const { return _text; }
  void setText(std::string text) { _text = std::move(text); }
  const std::string& placeholder() const { return _placeholder; }
  void setPlaceholder(std::string placeholder) { _placeholder = std::move(placeholder); }

private:
  std::string _text;
  std::string _placeholder;
};
