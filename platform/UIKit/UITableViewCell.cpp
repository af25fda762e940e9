/*
 * Builds a table row's views, shows or hides its editing controls, and shares the width among
 * them. Changes to the accessory or the editing state ask for layout; layoutSubviewsImplementation
 * then places the item at the right edge first and gives the title label what is left. The table
 * drives the editing controls through setEditingControls, and prepareForReuse goes through the
 * same path to clear them.
 */
#include "UITableViewCell.h"

#include "UIButton.h"
#include "UIColor.h"
#include "UILabel.h"
#include "internal/UITableViewCellDeleteConfirmationControl.h"
#include "internal/UITableViewCellEditControl.h"

OBJC_CLASS_IMPLEMENTATION(UITableViewCell, UIView)
OBJC_LAYOUT_METHOD(UITableViewCell)

namespace {
constexpr CGFloat kTextInset = 10;
constexpr CGFloat kEditingInset = 38;
constexpr CGFloat kAccessoryWidth = 30;
} // namespace

UITableViewCell::UITableViewCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UIView(CGRectMake(0, 0, 320, 44)), _style(style),
      _reuseIdentifier(std::move(reuseIdentifier)), _textLabel(makeObject<UILabel>()) {
  setBackgroundColor(UIColor::whiteColor());
  _textLabel->setBold(true);
  _textLabel->setFontSize(20);
  _textLabel->setBackgroundColor(UIColor::clearColor());
  addSubview(_textLabel);
}

UITableViewCell::~UITableViewCell() = default;

void UITableViewCell::setAccessoryType(UITableViewCellAccessoryType type) {
  _accessoryType = type;
  setNeedsLayout();
}

void UITableViewCell::setAccessoryView(Strong<UIView> view) {
  if (view == _accessoryView) {
    return;
  }
  // The old view may have been moved to another parent since; then it is left there.
  if (_accessoryView && _accessoryView->superview() == this) {
    _accessoryView->removeFromSuperview();
  }
  _accessoryView = std::move(view);
  if (_accessoryView) {
    addSubview(_accessoryView);
  }
  setNeedsLayout();
}

void UITableViewCell::setSelectedAnimated(bool selected, bool /*animated*/) {
  _selected = selected;
  setBackgroundColor(selected ? UIColor::colorWithRedGreenBlueAlpha(0.02, 0.45, 0.93, 1)
                              : UIColor::whiteColor());
  _textLabel->setTextColor(selected ? UIColor::whiteColor() : UIColor::blackColor());
}

// Clears selection and editing state alone: text and accessory stay from the last row, so whoever
// reuses the cell has to set both.
void UITableViewCell::prepareForReuse() {
  setSelectedAnimated(false, false);
  setEditingControls(false, false, false);
}

void UITableViewCell::setEditingControls(bool editing, bool showsDeleteControl,
                                         bool showsConfirmation) {
  _editing = editing;
  auto show = [this](Strong<UIButton>& slot, bool wanted, auto make) {
    // A control already in place is kept across repeated calls, not built again.
    if (wanted && !slot) {
      slot = make();
      addSubview(slot);
    } else if (!wanted && slot) {
      slot->removeFromSuperview();
      slot.reset();
    }
  };
  show(_deleteControl, showsDeleteControl, [] { return makeObject<UITableViewCellEditControl>(); });
  show(_deleteConfirmation, showsConfirmation,
       [] { return makeObject<UITableViewCellDeleteConfirmationControl>(); });
  setNeedsLayout();
}

void UITableViewCell::layoutSubviewsImplementation() {
  UIView::layoutSubviewsImplementation();
  CGFloat width = _frame.size.width;
  CGFloat height = _frame.size.height;
  CGFloat left = _editing ? kEditingInset : kTextInset;
  CGFloat right = width;
  if (_deleteConfirmation) {
    CGRect f = _deleteConfirmation->frame();
    // A 60 by 30 button in a 320 by 44 cell goes to x = 252, y = 7, and the label ends before 252.
    f.origin = {width - f.size.width - 8, (height - f.size.height) / 2};
    _deleteConfirmation->setFrame(f);
    right = f.origin.x;
  } else if (_accessoryView) {
    // The accessory view is shown in place of the accessory type.
    CGRect f = _accessoryView->frame();
    f.origin = {width - f.size.width - 10, (height - f.size.height) / 2};
    _accessoryView->setFrame(f);
    _accessoryView->setHidden(_editing);
    // While editing the view is hidden, so the label gets its space.
    right = _editing ? width : f.origin.x;
  } else if (_accessoryType != UITableViewCellAccessoryNone && !_editing) {
    right = width - kAccessoryWidth;
  }
  // With no accessory and no editing, a cell 320 wide gives 320 - 10 - 5 = 305; the max keeps a
  // narrow cell from giving a negative width.
  _textLabel->setFrame(CGRectMake(left, 0, std::max<CGFloat>(0, right - left - 5), height));
}
