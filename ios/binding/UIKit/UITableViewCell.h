// The device's UITableViewCell.
#pragma once

#include "UIKit/UILabel.h"
#include "UIKit/UIView.h"

#include <string>

using UITableViewCellStyle = NSInteger;
constexpr UITableViewCellStyle UITableViewCellStyleDefault = 0;

using UITableViewCellAccessoryType = NSInteger;
constexpr UITableViewCellAccessoryType UITableViewCellAccessoryNone = 0;
constexpr UITableViewCellAccessoryType UITableViewCellAccessoryDisclosureIndicator = 1;
constexpr UITableViewCellAccessoryType UITableViewCellAccessoryDetailDisclosureButton = 2;
constexpr UITableViewCellAccessoryType UITableViewCellAccessoryCheckmark = 3;

class UITableViewCell : public UIView {
public:
  using UIView::UIView;

  static Class class_();
  // initWithStyle:reuseIdentifier:
  static Ref<UITableViewCell> create(UITableViewCellStyle style,
                                     const std::string& reuseIdentifier);

  // Lent: the cell owns the label, and the pointer lives as long as this wrapper does.
  UILabel* textLabel() const;
  UITableViewCellAccessoryType accessoryType() const;
  void setAccessoryType(UITableViewCellAccessoryType type) const;
  // Shown in place of the accessory type; nothing for none.
  void setAccessoryView(const Ref<UIView>& view) const;
  void setSelectedAnimated(bool selected, bool animated) const;

private:
  mutable UILabel textLabel_;
};
