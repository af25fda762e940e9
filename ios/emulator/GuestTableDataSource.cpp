/*
 * Answers a host table view's questions by sending them to a guest object. Arguments become guest
 * objects through table() and path(), send() makes the call and returns the raw result, and the
 * override turns that into a host value. Optional methods go through answers() first and have a
 * default when the guest lacks them. Results of the wrong class and guest errors are thrown as
 * exceptions.
 */
#include "GuestTableDataSource.h"

#include "GuestCpu.h"
#include "ObjcRuntimeModel.h"

#include "UIKit/UITableView.h"
#include "UIKit/UITableViewCell.h"

#include <fmt/format.h>
#include <stdexcept>

GuestTableDataSource::GuestTableDataSource(ObjcRuntimeModel& runtime, std::uint64_t guest)
    : runtime_(runtime), guest_(guest) {}

bool GuestTableDataSource::answers(const std::string& selector) {
  return runtime_.responds(guest_, runtime_.selector(selector));
}

// Throws with the selector in front of the reason, so a result that comes back is from a call that
// succeeded. A method without a result leaves a value the caller must ignore.
std::uint64_t GuestTableDataSource::send(const std::string& selector,
                                         const std::vector<std::uint64_t>& arguments) {
  std::string error;
  std::uint64_t result = 0;
  if (!runtime_.send(guest_, selector, &error, arguments, &result)) {
    throw std::runtime_error(fmt::format("{}: {}", selector, error));
  }
  return result;
}

// The table view must be owned by a shared pointer for shared_from_this() to work.
std::uint64_t GuestTableDataSource::table(UITableView* tableView) {
  return runtime_.guestObject(ObjcRuntimeModel::Object(tableView->shared_from_this()));
}

std::uint64_t GuestTableDataSource::path(const Ref<NSIndexPath>& indexPath) {
  return runtime_.guestObject(indexPath);
}

// An armv7 result of -1 is 0xffffffff in raw; cast straight to 64 bits it would read as
// 4294967295, so it goes through 32 bits to regain its sign.
std::int64_t GuestTableDataSource::integer(std::uint64_t raw) const {
  return runtime_.cpu().pointerSize() == 8 ? static_cast<std::int64_t>(raw)
                                           : static_cast<std::int32_t>(raw);
}

int GuestTableDataSource::numberOfSectionsInTableView(UITableView* tableView) {
  // A guest that does not answer has one section, as in UIKit.
  if (!answers("numberOfSectionsInTableView:")) {
    return 1;
  }
  return static_cast<int>(integer(send("numberOfSectionsInTableView:", {table(tableView)})));
}

// Sent without asking first, because a data source has to implement it; the cell method below is
// treated the same way.
int GuestTableDataSource::tableViewNumberOfRowsInSection(UITableView* tableView, int section) {
  return static_cast<int>(integer(send("tableView:numberOfRowsInSection:",
                                       {table(tableView), static_cast<std::uint64_t>(section)})));
}

Strong<UITableViewCell>
GuestTableDataSource::tableViewCellForRowAtIndexPath(UITableView* tableView,
                                                     const Ref<NSIndexPath>& indexPath) {
  std::uint64_t cell =
      send("tableView:cellForRowAtIndexPath:", {table(tableView), path(indexPath)});
  // A nil cell passes through as null, while an object of another class is an error. The runtime
  // hands out const objects, so the const is cast away on return.
  auto host = std::dynamic_pointer_cast<const UITableViewCell>(runtime_.hostObject(cell));
  if (cell != 0 && host == nullptr) {
    throw std::runtime_error("tableView:cellForRowAtIndexPath: gave no UITableViewCell");
  }
  return std::const_pointer_cast<UITableViewCell>(host);
}

Ref<NSString> GuestTableDataSource::tableViewTitleForHeaderInSection(UITableView* tableView,
                                                                     int section) {
  // Null stands for no title, both when the method is absent and when the guest returns nil.
  if (!answers("tableView:titleForHeaderInSection:")) {
    return nullptr;
  }
  std::uint64_t title = send("tableView:titleForHeaderInSection:",
                             {table(tableView), static_cast<std::uint64_t>(section)});
  auto text = std::dynamic_pointer_cast<const NSString>(runtime_.hostObject(title));
  if (title != 0 && text == nullptr) {
    throw std::runtime_error("tableView:titleForHeaderInSection: gave no string");
  }
  return text;
}

bool GuestTableDataSource::tableViewCanEditRowAtIndexPath(UITableView* tableView,
                                                          const Ref<NSIndexPath>& indexPath) {
  // Rows can be edited unless the guest says otherwise. When it does answer, bits above the low
  // byte are ignored: 0x100 counts as NO.
  if (!answers("tableView:canEditRowAtIndexPath:")) {
    return true;
  }
  // BOOL: the low byte.
  return (send("tableView:canEditRowAtIndexPath:", {table(tableView), path(indexPath)}) & 0xff) !=
         0;
}

void GuestTableDataSource::tableViewCommitEditingStyleForRowAtIndexPath(
    UITableView* tableView, UITableViewCellEditingStyle editingStyle,
    const Ref<NSIndexPath>& indexPath) {
  // Without this method the edit is dropped and the guest hears nothing of it.
  if (answers("tableView:commitEditingStyle:forRowAtIndexPath:")) {
    send("tableView:commitEditingStyle:forRowAtIndexPath:",
         {table(tableView), static_cast<std::uint64_t>(editingStyle), path(indexPath)});
  }
}

void GuestTableDataSource::tableViewDidSelectRowAtIndexPath(UITableView* tableView,
                                                            const Ref<NSIndexPath>& indexPath) {
  // Optional as well: a selection the guest does not handle has no effect here.
  if (answers("tableView:didSelectRowAtIndexPath:")) {
    send("tableView:didSelectRowAtIndexPath:", {table(tableView), path(indexPath)});
  }
}
