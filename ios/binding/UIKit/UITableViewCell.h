// The device's UITableViewCell.
#pragma once

#include "UIKit/UILabel.h"
#include "UIKit/UIView.h"

#include <string>

using UITableViewCellStyle = int;
constexpr UITableViewCellStyle UITableViewCellStyleDefault = 0;

using UITableViewCellAccessoryType = int;
constexpr UITableViewCellAccessoryType UITableViewCellAccessoryNone = 0;
constexpr UITableViewCellAccessoryType UITableViewCellAccessoryDisclosureIndicator = 1;
constexpr UITableViewCellAccessoryType UITableViewCellAccessoryDetailDisclosureButton = 2;
constexpr UITableViewCellAccessoryType UITableViewCellAccessoryCheckmark = 3;

class UITableViewCell : public UIView {
public:
  using UIView::UIView;

  static Class class_();
  // initWithStyle:reuseIdentifier:
  static Strong<UITableViewCell> create(UITableViewCellStyle style,
                                        const std::string& reuseIdentifier);

  // The host lends a pointer; here a reference, which outlives the expression safely.
  Strong<UILabel> textLabel() const;
  UITableViewCellAccessoryType accessoryType() const;
  void setAccessoryType(UITableViewCellAccessoryType type) const;
  // Shown in place of the accessory type; nothing for none.
  void setAccessoryView(const Strong<UIView>& view) const;
  void setSelectedAnimated(bool selected, bool animated) const;
};
