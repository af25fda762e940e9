/*
 * Styles a section header's title label and, on layout, stretches it across the bar with a margin
 * on both sides.
 */
#include "UITableViewHeaderFooterView.h"

#include "UIColor.h"
#include "UILabel.h"

OBJC_CLASS_IMPLEMENTATION(UITableViewHeaderFooterView, UIView)
OBJC_LAYOUT_METHOD(UITableViewHeaderFooterView)

UITableViewHeaderFooterView::UITableViewHeaderFooterView(CGRect frame)
    : UIView(frame), _textLabel(makeObject<UILabel>()) {
  setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.6, 0.65, 0.7, 0.9));
  _textLabel->setBackgroundColor(UIColor::clearColor());
  _textLabel->setTextColor(UIColor::whiteColor());
  _textLabel->setBold(true);
  _textLabel->setFontSize(17);
  addSubview(_textLabel);
}

void UITableViewHeaderFooterView::layoutSubviewsImplementation() {
  UIView::layoutSubviewsImplementation();
  // A bar 320 wide gives the label 296; one narrower than 24 gives 0, not a negative width.
  _textLabel->setFrame(
      CGRectMake(12, 0, std::max<CGFloat>(0, _frame.size.width - 24), _frame.size.height));
}
