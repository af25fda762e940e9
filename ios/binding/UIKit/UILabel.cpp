/*
 * Sets a label's text colour by message, passing the colour's bare pointer.
 */
#include "UILabel.h"

#include "UIColor.h"

void UILabel::setTextColor(const Ref<UIColor>& color) const {
  static SEL selector = sel_registerName("setTextColor:");
  objc::send<void>(object_, selector, color.get());
}
