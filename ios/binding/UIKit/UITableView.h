// The device's UITableView.
#pragma once

#include "UIKit/NSIndexPath.h"
#include "UIKit/UITableViewCell.h"
#include "UIKit/UIView.h"

#include <string>
#include <vector>

class UITableViewDataSource;
class UITableViewDelegate;

using UITableViewStyle = int;
constexpr UITableViewStyle UITableViewStylePlain = 0;

class UITableView : public UIView {
public:
  using UIView::UIView;

  static Class class_();
  // initWithFrame:style:
  static Strong<UITableView> create(CGRect frame = {},
                                    UITableViewStyle style = UITableViewStylePlain);

  // Neither is retained.
  void setDataSource(UITableViewDataSource* dataSource) const;
  void setDelegate(UITableViewDelegate* delegate) const;

  void reloadData() const;
  // The cell of a row on screen; nothing for a row off screen.
  Strong<UITableViewCell> cellForRowAtIndexPath(const Ref<NSIndexPath>& indexPath) const;
  // A cell that left the screen; nothing when none has that identifier.
  Strong<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier) const;
  std::vector<Ref<NSIndexPath>> indexPathsForVisibleRows() const;

  bool isEditing() const;
  void setEditingAnimated(bool editing, bool animated) const;
};
