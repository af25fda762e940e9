// What a table view tells its delegate.
#pragma once

#include "UIKit/NSIndexPath.h"
#include "UIKit/ObjcProtocol.h"

class UITableView;

class UITableViewDelegate : public ObjcProtocol {
public:
  virtual void tableViewDidSelectRowAtIndexPath(UITableView* /*tableView*/,
                                                const Ref<NSIndexPath>& /*indexPath*/) {}
};
