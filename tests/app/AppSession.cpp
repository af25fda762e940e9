/*
 * Runs the application inside the test process, plays event scripts against it and reports what
 * its screen shows. The constructor launches it; after that the readers search the view tree from
 * the window anew on each call, so they see the present state. The views they return belong to
 * that tree and are only borrowed. Row names come from the controller behind the table, which also
 * covers rows off screen.
 */
#include "AppSession.h"

#include "RootViewController.h"
#include "simulator/UIEventScript.h"

#include <sstream>

namespace {

// Visits a view before its subviews and the subviews in order, so the matches run from back to
// front. It goes on below a match, so nested ones are found too.
template <class T> void collect(UIView* view, std::vector<T*>* found) {
  if (auto* match = dynamic_cast<T*>(view); match != nullptr) {
    found->push_back(match);
  }
  for (const std::shared_ptr<UIView>& subview : view->subviews()) {
    collect(subview.get(), found);
  }
}

template <class T> std::vector<T*> viewsOf(const std::shared_ptr<UIView>& root) {
  std::vector<T*> found;
  if (root != nullptr) {
    collect(root.get(), &found);
  }
  return found;
}

} // namespace

AppSession::AppSession() : _application(std::make_shared<VantrelApplication>()) {
  _application->applicationDidFinishLaunching(_application.get());
}

AppSession::~AppSession() = default;

// Returns "" on success and otherwise the error text. A script that does not load returns before
// any event is run; the script's normal output is dropped.
std::string AppSession::run(const std::string& script) {
  UIEventScript events;
  std::istringstream in(script);
  std::ostringstream out, err;
  std::string error;
  if (!events.load(in, &error)) {
    return error;
  }
  return events.run(out, err) == 0 ? "" : err.str();
}

UITableView* AppSession::table() const {
  std::vector<UITableView*> tables = viewsOf<UITableView>(_application->window());
  return tables.empty() ? nullptr : tables.front();
}

// Needs a table on screen, as table() is used unchecked; gives null if its data source is of
// another type.
RootViewController* AppSession::controller() const {
  return dynamic_cast<RootViewController*>(table()->dataSource());
}

std::vector<std::string> AppSession::rows(int section) const {
  // The controller's index names the rows, also those off screen.
  RootViewController* controller = this->controller();
  // The section's header title is the key under which the index keeps that section's names.
  Ref<NSArray> list = ref_cast<NSArray>(controller->getCountries()->objectForKey(
      controller->tableViewTitleForHeaderInSection(table(), section)));
  std::vector<std::string> names;
  for (const Ref<NSObject>& name : *list) {
    names.push_back(name->descriptionText());
  }
  return names;
}

// Covers visible rows only, because other rows have no cell to ask. An entry looks like "0/Name",
// with the section first.
std::vector<std::string> AppSession::checkedRows() const {
  std::vector<std::string> checked;
  for (const Ref<NSIndexPath>& path : table()->indexPathsForVisibleRows()) {
    std::shared_ptr<UITableViewCell> cell = table()->cellForRowAtIndexPath(path);
    if (cell->accessoryType() == UITableViewCellAccessoryCheckmark) {
      checked.push_back(std::to_string(path->section()) + "/" + cell->textLabel()->text());
    }
  }
  return checked;
}

// Asks the data source directly, so the row need not be visible. False means either that the row
// may not be deleted or that no row has this name.
bool AppSession::canDelete(int section, const std::string& name) const {
  std::vector<std::string> names = rows(section);
  for (std::size_t row = 0; row < names.size(); ++row) {
    if (names[row] == name) {
      return table()->dataSource()->tableViewCanEditRowAtIndexPath(
          table(), NSIndexPath::indexPathForRowInSection(static_cast<int>(row), section));
    }
  }
  return false;
}

std::vector<std::string> AppSession::alerts() const {
  std::vector<std::string> shown;
  for (UIAlertView* alert : viewsOf<UIAlertView>(_application->window())) {
    shown.push_back(alert->title() + ": " + alert->message());
  }
  return shown;
}

bool AppSession::answerAlert(const std::string& button) {
  std::vector<UIAlertView*> shown = viewsOf<UIAlertView>(_application->window());
  if (shown.empty()) {
    return false;
  }
  // The last match is the frontmost alert, the one a user could answer.
  UIAlertView* front = shown.back();
  for (int index = 0; index < front->numberOfButtons(); ++index) {
    if (front->buttonTitleAtIndex(index) == button) {
      // Dismisses without animation, passing the index of the button whose title matches exactly;
      // with no such title the alert stays up and the result is false.
      front->dismissWithClickedButtonIndexAnimated(index, false);
      return true;
    }
  }
  return false;
}
