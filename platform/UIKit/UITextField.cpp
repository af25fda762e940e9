/*
 * A control with a white background; its text is plain state.
 */
#include "UITextField.h"

#include "UIColor.h"

OBJC_CLASS_IMPLEMENTATION(UITextField, UIControl)

UITextField::UITextField(CGRect frame) : UIControl(frame) {
  setBackgroundColor(UIColor::whiteColor());
}
