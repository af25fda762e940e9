// The user's gestures on a table view, which the device's table view has no method for: the
// event script, touch gestures and tests drive them through this.
#pragma once

#include "UIKit/UITableView.h"

#include <string>

class UITableViewTestApi {
public:
  explicit UITableViewTestApi(UITableView& table) : _table(table) {}

  // A swipe across an editable row shows its delete confirmation; tapping the delete control
  // shows it too (or hides it again); tapping the confirmation commits editing style delete.
  // False with a reason when the row has none.
  bool swipeRowAtIndexPath(const Ref<NSIndexPath>& indexPath, std::string* error);
  bool tapDeleteControlAtIndexPath(const Ref<NSIndexPath>& indexPath, std::string* error);
  bool confirmDeletionAtIndexPath(const Ref<NSIndexPath>& indexPath, std::string* error);
  // Selects a row as a tap does (not while editing) and tells the delegate.
  void selectRowAtIndexPathByUser(const Ref<NSIndexPath>& indexPath);

private:
  UITableView& _table;
};
