/*
 * Registers the class and makes new image views ignore touches.
 */
#include "UIImageView.h"

OBJC_CLASS_IMPLEMENTATION(UIImageView, UIView)

UIImageView::UIImageView(CGRect frame) : UIView(frame) {
  setUserInteractionEnabled(false);
}
