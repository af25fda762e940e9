// What a table view tells its delegate.
#pragma once

#include "UIKit/NSIndexPath.h"

class UITableView;

class UITableViewDelegate {
public:
  virtual ~UITableViewDelegate() = default;

  virtual void tableViewDidSelectRowAtIndexPath(UITableView* /*tableView*/,
                                                const Ref<NSIndexPath>& /*indexPath*/) {}
};
