/*
 * Passes the user's gestures on to the table view given at construction, adding no checks of its
 * own. Results and error texts come from the table, which is held by reference and must outlive
 * this object.
 */
#include "UITableViewTestApi.h"

bool UITableViewTestApi::swipeRowAtIndexPath(const Ref<NSIndexPath>& indexPath,
                                             std::string* error) {
  return _table.swipeRowAtIndexPath(indexPath, error);
}

bool UITableViewTestApi::tapDeleteControlAtIndexPath(const Ref<NSIndexPath>& indexPath,
                                                     std::string* error) {
  return _table.tapDeleteControlAtIndexPath(indexPath, error);
}

bool UITableViewTestApi::confirmDeletionAtIndexPath(const Ref<NSIndexPath>& indexPath,
                                                    std::string* error) {
  return _table.confirmDeletionAtIndexPath(indexPath, error);
}

void UITableViewTestApi::selectRowAtIndexPathByUser(const Ref<NSIndexPath>& indexPath) {
  _table.selectRowAtIndexPathByUser(indexPath);
}
