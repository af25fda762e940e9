// What a table view asks of its data source. Optional methods have the platform's defaults.
#pragma once

#include "Foundation/NSString.h"
#include "UIKit/NSIndexPath.h"
#include "UIKit/ObjcProtocol.h"

class UITableView;
class UITableViewCell;

using UITableViewCellEditingStyle = int;
constexpr UITableViewCellEditingStyle UITableViewCellEditingStyleNone = 0;
constexpr UITableViewCellEditingStyle UITableViewCellEditingStyleDelete = 1;

class UITableViewDataSource : public ObjcProtocol {
public:
  virtual int numberOfSectionsInTableView(UITableView* /*tableView*/) { return 1; }
  virtual int tableViewNumberOfRowsInSection(UITableView* tableView, int section) = 0;
  virtual Strong<UITableViewCell>
  tableViewCellForRowAtIndexPath(UITableView* tableView, const Ref<NSIndexPath>& indexPath) = 0;
  // Nothing: the section has no header.
  virtual Ref<NSString> tableViewTitleForHeaderInSection(UITableView* /*tableView*/,
                                                         int /*section*/) {
    return nullptr;
  }
  virtual bool tableViewCanEditRowAtIndexPath(UITableView* /*tableView*/,
                                              const Ref<NSIndexPath>& /*indexPath*/) {
    return true;
  }
  virtual void
  tableViewCommitEditingStyleForRowAtIndexPath(UITableView* /*tableView*/,
                                               UITableViewCellEditingStyle /*editingStyle*/,
                                               const Ref<NSIndexPath>& /*indexPath*/) {}
};
