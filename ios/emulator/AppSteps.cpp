#include "AppSteps.h"

#include "UIKit/UILabel.h"
#include "UIKit/UITableView.h"
#include "UIKit/UITableViewCell.h"
#include "UIKit/UITableViewDataSource.h"
#include "UIKit/UITableViewDelegate.h"
#include "UIKit/UIWindow.h"

#include <stdexcept>

namespace {

using nlohmann::json;
constexpr int kUserSection = 1;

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
  steps = json::array();
  // The window shows: laid out, the table asks for its sections, titles, counts and cells.
  window->layoutIfNeeded();
  steps.push_back(snapshot("list", *table));

  auto selected = NSIndexPath::indexPathForRowInSection(plan.selectRow, plan.selectSection);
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
        break;
      }
    }
    steps.push_back(snapshot("delete", *table));
  }
}
