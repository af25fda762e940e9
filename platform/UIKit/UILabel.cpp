/*
 * Sets a label's starting state: black on white, taking no touches.
 */
#include "UILabel.h"

#include "UIColor.h"

OBJC_CLASS_IMPLEMENTATION(UILabel, UIView)

UILabel::UILabel(CGRect frame) : UIView(frame), _textColor(UIColor::blackColor()) {
  setBackgroundColor(UIColor::whiteColor());
  setUserInteractionEnabled(false);
}

// A null colour puts the text back to black.
void UILabel::setTextColor(Ref<UIColor> color) {
  _textColor = color ? std::move(color) : UIColor::blackColor();
}
