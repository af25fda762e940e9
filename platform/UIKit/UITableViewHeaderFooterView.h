// The header of a table view section: its title on a grey bar.
#pragma once

#include "UIKit/UIView.h"

class UILabel;

class UITableViewHeaderFooterView : public UIView {
  OBJC_CLASS_INTERFACE(UITableViewHeaderFooterView)

public:
  explicit UITableViewHeaderFooterView(CGRect frame = {});

  UILabel* textLabel() const { return _textLabel.get(); }
  // Host: the section it heads, for the renderer.
  int section() const { return _section; }
  void setSection(int section) { _section = section; }

  // Host: registered as layoutSubviews (OBJC_LAYOUT_METHOD).
  void layoutSubviewsImplementation();

private:
  Strong<UILabel> _textLabel;
  int _section = 0;
};
