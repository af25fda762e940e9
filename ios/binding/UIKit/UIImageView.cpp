/*
 * Sets the picture by message; an empty Ref passes nil, which clears it.
 */
#include "UIImageView.h"

#include "UIImage.h"

void UIImageView::setImage(const Ref<UIImage>& image) const {
  static SEL selector = sel_registerName("setImage:");
  objc::send<void>(object_, selector, image.get());
}
