// The host table view's data source and delegate for a guest object: each question the table
// asks is sent to the guest's method with the guest's objects as arguments (the table view,
// NSInteger sections, index paths), as the device's table view sends it. A guest failure
// throws, which stops the guest call the question came from.
#pragma once

#include "UIKit/UITableViewDataSource.h"
#include "UIKit/UITableViewDelegate.h"

#include <cstdint>
#include <string>
#include <vector>

class ObjcRuntimeModel;

class GuestTableDataSource : public UITableViewDataSource, public UITableViewDelegate {
public:
  GuestTableDataSource(ObjcRuntimeModel& runtime, std::uint64_t guest);

  std::uint64_t guest() const { return guest_; }

  int numberOfSectionsInTableView(UITableView* tableView) override;
  int tableViewNumberOfRowsInSection(UITableView* tableView, int section) override;
  Strong<UITableViewCell>
  tableViewCellForRowAtIndexPath(UITableView* tableView,
                                 const Ref<NSIndexPath>& indexPath) override;
  Ref<NSString> tableViewTitleForHeaderInSection(UITableView* tableView, int section) override;
  bool tableViewCanEditRowAtIndexPath(UITableView* tableView,
                                      const Ref<NSIndexPath>& indexPath) override;
  void tableViewCommitEditingStyleForRowAtIndexPath(UITableView* tableView,
                                                    UITableViewCellEditingStyle editingStyle,
                                                    const Ref<NSIndexPath>& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(UITableView* tableView,
                                        const Ref<NSIndexPath>& indexPath) override;

private:
  // Whether the guest answers; the platform asks optional methods only then.
  bool answers(const std::string& selector);
  std::uint64_t send(const std::string& selector, const std::vector<std::uint64_t>& arguments);
  std::uint64_t table(UITableView* tableView);
  std::uint64_t path(const Ref<NSIndexPath>& indexPath);
  // NSInteger and BOOL results as the slice returns them.
  std::int64_t integer(std::uint64_t raw) const;

  ObjcRuntimeModel& runtime_;
  std::uint64_t guest_;
};
