/*
 * Plays the user on the app's main screen and records what the table shows after each stage. Small
 * searches walk the key window's view tree for a button, slider, alert or picker, and the scripted
 * stages chain them together. Selection and deletion go straight to the table's delegate and data
 * source, while the other stages go through control actions. A missing view throws, and snapshots
 * already stored in the caller's JSON stay there.
 */
#include "AppSteps.h"

#include "UIKit/UIAlertView.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIImagePickerController.h"
#include "UIKit/UILabel.h"
#include "UIKit/UISlider.h"
#include "UIKit/UITableView.h"
#include "UIKit/UITableViewCell.h"
#include "UIKit/UITableViewDataSource.h"
#include "UIKit/UITableViewDelegate.h"
#include "UIKit/UITextField.h"
#include "UIKit/UIWindow.h"
#include "UIKit/internal/UIImagePickerView.h"
#include "simulator/UIAlertViewTestApi.h"
#include "simulator/UIImagePickerControllerTestApi.h"
#include "simulator/UISliderTestApi.h"

#include <algorithm>

#include <fmt/format.h>

#include <stdexcept>

namespace {

using nlohmann::json;
// Sections count from zero, so this is the second one; row buttons are tapped and rows deleted
// only here.
constexpr int kUserSection = 1;

// Tests a view before its subviews, so an outer table wins over one nested in it. Null when the
// tree holds none.
UITableView* findTable(UIView& view) {
  if (auto* table = dynamic_cast<UITableView*>(&view)) {
    return table;
  }
  for (const auto& subview : view.subviews()) {
    if (UITableView* table = findTable(*subview)) {
      return table;
    }
  }
  return nullptr;
}

// The front-most view of class T that the test accepts, depth first.
template <class T, class Test> T* frontMost(UIView& view, Test test) {
  // Later subviews lie in front, hence the reverse walk. With children A then B, B's whole subtree
  // is searched, then A's, and the parent itself comes last.
  for (auto it = view.subviews().rbegin(); it != view.subviews().rend(); ++it) {
    if (T* found = frontMost<T>(**it, test)) {
      return found;
    }
  }
  auto* typed = dynamic_cast<T*>(&view);
  return typed != nullptr && test(*typed) ? typed : nullptr;
}

// A tap on the front-most button of that title: its touch-down and touch-up actions.
void tap(UIView& window, const std::string& title) {
  auto* button =
      frontMost<UIButton>(window, [&](UIButton& b) { return b.currentTitle() == title; });
  if (button == nullptr) {
    throw std::runtime_error(fmt::format("no button \"{}\" on screen", title));
  }
  button->sendActionsForControlEvents(UIControlEventTouchDown | UIControlEventTouchUpInside);
}

// The editor's red, green and blue sliders, dragged as the user drags them.
void dragSliders(UIView& window, const std::vector<float>& values) {
  std::vector<UISlider*> sliders;
  // Each pass takes the front-most slider not yet in the list, and the loop's step adds it. Three
  // values therefore need three different sliders; with fewer on screen the search gives null and
  // throws before any has moved.
  for (UISlider* s = nullptr; sliders.size() < values.size(); sliders.push_back(s)) {
    s = frontMost<UISlider>(window, [&](UISlider& candidate) {
      return std::find(sliders.begin(), sliders.end(), &candidate) == sliders.end();
    });
    if (s == nullptr) {
      throw std::runtime_error("the editor's sliders are not on screen");
    }
  }
  // Found front to back: the last added is the first (red) one.
  std::reverse(sliders.begin(), sliders.end());
  for (std::size_t i = 0; i < values.size(); ++i) {
    UISliderTestApi(*sliders[i]).dragToValue(values[i]);
  }
}

// Takes the front-most alert whatever its text. The reference does not keep the alert alive, so
// use it before the alert is dismissed.
UIAlertView& alertOnScreen(UIView& window) {
  auto* alert = frontMost<UIAlertView>(window, [](UIAlertView&) { return true; });
  if (alert == nullptr) {
    throw std::runtime_error("no alert on screen");
  }
  return *alert;
}

// The detail-disclosure button of the user row showing name.
void tapRowButton(UITableView& table, const std::string& name) {
  // Only rows on screen are looked at, and the first match ends the search, so of two user rows
  // with one name the earlier in this list gets the tap.
  for (const Ref<NSIndexPath>& path : table.indexPathsForVisibleRows()) {
    Strong<UITableViewCell> cell = table.cellForRowAtIndexPath(path);
    // An accessory of another class gives null here, and the test below passes the row over.
    auto* button = objectCast<UIButton>(cell->accessoryView().get());
    if (path->section() == kUserSection && cell->textLabel()->text() == name && button) {
      button->sendActionsForControlEvents(UIControlEventTouchDown | UIControlEventTouchUpInside);
      return;
    }
  }
  throw std::runtime_error(fmt::format("no row \"{}\" with an edit button on screen", name));
}

// Needs a user row called plan.themeName on screen, so it runs after saveNewTheme and before
// renameTheme.
void editTheme(UIWindow& window, UITableView& table, const AppSteps::Plan& plan) {
  tapRowButton(table, plan.themeName);
  tap(window, "Edit");
  dragSliders(window, {1.0f, 0.125f, 0.0f});
  tap(window, "Save");
  UIAlertViewTestApi(alertOnScreen(window)).clickButtonAtIndex(1);
}

void renameTheme(UIWindow& window, UITableView& table, const AppSteps::Plan& plan) {
  tapRowButton(table, plan.themeName);
  tap(window, "Rename Theme");
  UIAlertView& prompt = alertOnScreen(window);
  if (prompt.textFieldAtIndex(0) == nullptr) {
    throw std::runtime_error("the rename prompt has no text field");
  }
  // The text must be in the field before the click, which is what hands the prompt back to the
  // app. Buttons count from zero, so 1 is the second.
  prompt.textFieldAtIndex(0)->setText(plan.newName);
  UIAlertViewTestApi(prompt).clickButtonAtIndex(1);
}

void saveNewTheme(UIWindow& window, const AppSteps::Plan& plan) {
  tap(window, "New Theme");
  tap(window, "Create");
  dragSliders(window, {0.25f, 0.5f, 0.75f});
  tap(window, "Choose Background");
  // A picker view without a controller is skipped, because the controller is dereferenced below.
  auto* view = frontMost<UIImagePickerView>(
      window, [](UIImagePickerView& v) { return v.controller() != nullptr; });
  if (view == nullptr) {
    throw std::runtime_error("no image picker on screen");
  }
  UIImagePickerControllerTestApi picker(*view->controller());
  std::string error;
  // The edit step is looked at only after the photo was chosen, and confirmed only if it is
  // showing; a failure of either call ends in the throw.
  if (!picker.choosePhotoNamed(plan.photo, &error) ||
      (picker.isShowingEditStep() && !picker.confirmEditStep(&error))) {
    throw std::runtime_error(error);
  }
  tap(window, "Save");
  // Asking for a text field keeps another alert, even one further in front, from being taken for
  // the name prompt.
  auto* alert = frontMost<UIAlertView>(
      window, [](UIAlertView& a) { return a.textFieldAtIndex(0) != nullptr; });
  if (alert == nullptr) {
    throw std::runtime_error("no alert asking for the theme's name");
  }
  alert->textFieldAtIndex(0)->setText(plan.themeName);
  UIAlertViewTestApi(*alert).clickButtonAtIndex(1);
}

// Every section first gets an entry with an empty cells array, so the second pass can index by
// section. A section of 20 rows with 6 on screen gives rows 20 and 6 cells. A missing title or
// accessory becomes JSON null.
json snapshot(const char* step, UITableView& table) {
  json sections = json::array();
  for (int s = 0; s < table.numberOfSections(); ++s) {
    Ref<NSString> title = table.titleForHeaderInSection(s);
    sections.push_back({{"title", title != nullptr ? json(title->string()) : json()},
                        {"rows", table.numberOfRowsInSection(s)},
                        {"cells", json::array()}});
  }
  for (const Ref<NSIndexPath>& path : table.indexPathsForVisibleRows()) {
    Strong<UITableViewCell> cell = table.cellForRowAtIndexPath(path);
    const Strong<UIView>& accessory = cell->accessoryView();
    sections[path->section()]["cells"].push_back(
        json{{"row", path->row()},
             {"text", cell->textLabel()->text()},
             {"accessoryType", cell->accessoryType()},
             {"accessoryView",
              accessory != nullptr ? json(class_getName(accessory->runtimeClass())) : json()},
             {"tag", accessory != nullptr ? json(accessory->tag()) : json()},
             {"editable", table.dataSource()->tableViewCanEditRowAtIndexPath(&table, path)}});
  }
  return {{"step", step}, {"sections", sections}};
}

} // namespace

void AppSteps::run(const Plan& plan, json* out) {
  Strong<UIWindow> window = UIWindow::keyWindow();
  UITableView* table = window != nullptr ? findTable(*window) : nullptr;
  if (table == nullptr || table->dataSource() == nullptr || table->delegate() == nullptr) {
    throw std::runtime_error("no table view with a data source and a delegate in the key window");
  }
  json& steps = *out;
  // Reset only once the table is known to be usable, so the throw above leaves the caller's JSON
  // untouched.
  steps = json::array();
  // The window shows: laid out, the table asks for its sections, titles, counts and cells.
  window->layoutIfNeeded();
  steps.push_back(snapshot("list", *table));

  auto selected = NSIndexPath::indexPathForRowInSection(plan.selectRow, plan.selectSection);
  // No cell means the row is not on screen, and the first visible row stands in for it.
  if (table->cellForRowAtIndexPath(selected) == nullptr) {
    std::vector<Ref<NSIndexPath>> visible = table->indexPathsForVisibleRows();
    if (visible.empty()) {
      throw std::runtime_error("no row on screen to select");
    }
    selected = visible.front();
  }
  table->delegate()->tableViewDidSelectRowAtIndexPath(table, selected);
  steps.push_back(snapshot("select", *table));

  if (plan.deleteUserTheme) {
    for (const Ref<NSIndexPath>& path : table->indexPathsForVisibleRows()) {
      if (path->section() == kUserSection &&
          table->dataSource()->tableViewCanEditRowAtIndexPath(table, path)) {
        table->dataSource()->tableViewCommitEditingStyleForRowAtIndexPath(
            table, UITableViewCellEditingStyleDelete, path);
        // The paths were listed before the deletion and may no longer fit the table, so the loop
        // stops after one. With no editable user row nothing is deleted, yet the snapshot below is
        // still taken.
        break;
      }
    }
    steps.push_back(snapshot("delete", *table));
  }
  // Edit and rename both find their row by plan.themeName, which the save enters, so the save
  // comes first and the rename last.
  if (!plan.photo.empty()) {
    saveNewTheme(*window, plan);
    steps.push_back(snapshot("save", *table));
    editTheme(*window, *table, plan);
    steps.push_back(snapshot("edit", *table));
    renameTheme(*window, *table, plan);
    steps.push_back(snapshot("rename", *table));
  }
}
