// The theme list: the system themes, then the user's own. The flags of a row are read from
// disk whenever it is laid out or asked about; the list keeps no copy of the themes.
#include "RootViewController.h"

#include "CurrentTheme.h"
#include "ThemeFolders.h"
#include "shared/ThemeStore.h"

#include <fmt/core.h>

namespace {

constexpr int kSystemSection = CurrentTheme::kSystemSection;
constexpr int kUserSection = CurrentTheme::kUserSection;

// A stored value as text, as "%@" gives it; nothing stays nothing, so a missing key matches
// no name.
Ref<NSString> textOf(const Ref<NSObject>& value) {
  return value != nullptr ? NSString::stringWithFormat("%@", value) : nullptr;
}

Ref<NSString> nameOfCell(const Strong<UITableViewCell>& cell) {
  return cell != nullptr ? NSString::stringWithUTF8String(cell->textLabel()->text()) : nullptr;
}

Ref<NSDictionary> userThemeInfo(const Ref<NSString>& name) {
  return NSDictionary::dictionaryWithContentsOfFile(
      NSString::stringWithFormat(ThemeStore::kUserThemeInfoFormat, name));
}

} // namespace

int RootViewController::numberOfSectionsInTableView(UITableView* /*tableView*/) {
  return static_cast<int>(countries->count());
}

Ref<NSString> RootViewController::tableViewTitleForHeaderInSection(UITableView* /*tableView*/,
                                                                   int section) {
  switch (section) {
  case kSystemSection:
    return ThemeStore::kSystemSectionTitle;
  case kUserSection:
    return ThemeStore::kUserSectionTitle;
  default:
    return nullptr;
  }
}

int RootViewController::tableViewNumberOfRowsInSection(UITableView* tableView, int section) {
  Ref<NSString> title = tableViewTitleForHeaderInSection(tableView, section);
  return static_cast<int>(ref_cast<NSArray>(countries->objectForKey(title))->count());
}

Strong<UITableViewCell>
RootViewController::tableViewCellForRowAtIndexPath(UITableView* tableView,
                                                   const Ref<NSIndexPath>& indexPath) {
  Strong<UITableViewCell> cell = tableView->dequeueReusableCellWithIdentifier("Cell");
  if (cell == nullptr) {
    cell = makeObject<UITableViewCell>(UITableViewCellStyleDefault, "Cell");
  }

  Ref<NSString> title = tableViewTitleForHeaderInSection(tableView, indexPath->section());
  Ref<NSArray> names = ref_cast<NSArray>(countries->objectForKey(title));
  Ref<NSString> name = ref_cast<NSString>(names->objectAtIndex(indexPath->row()));

  cell->textLabel()->setText(name->string());

  // Only the user's own themes can have been made here; a system theme's row never reads the
  // user theme of the same name.
  bool createdUsingApp = false;
  if (indexPath->section() == kUserSection) {
    Ref<NSString> created = textOf(userThemeInfo(name)->objectForKey(ThemeStore::kCreatedUsingApp));
    createdUsingApp = created->isEqualToString(ThemeStore::kYes);
  }
  if (createdUsingApp) {
    Strong<UIButton> editButton = UIButton::buttonWithType(UIButtonTypeDetailDisclosure);
    editButton->setTag(indexPath->row());
    editButton->addTargetActionForControlEvents(this, sel_registerName("editOldTheme:"),
                                                UIControlEventTouchDown);
    cell->setAccessoryView(editButton);
  } else {
    cell->setAccessoryView(nullptr);
  }

  // The check mark shows what the settings file names, never an earlier selection: a row that
  // a reload moved keeps no mark that is not its own.
  bool current = CurrentTheme::read().names(indexPath->section(), name);
  if (current) {
    setCheckedIndexPath(indexPath);
  }
  cell->setAccessoryType(current ? UITableViewCellAccessoryCheckmark
                                 : UITableViewCellAccessoryNone);
  return cell;
}

bool RootViewController::tableViewCanEditRowAtIndexPath(UITableView* tableView,
                                                        const Ref<NSIndexPath>& indexPath) {
  if (indexPath->section() != kUserSection) {
    return false;
  }
  Strong<UITableViewCell> cell = tableView->cellForRowAtIndexPath(indexPath);
  if (cell == nullptr) {
    return false;
  }
  // The current theme's row stays.
  if (cell->accessoryType() == UITableViewCellAccessoryCheckmark) {
    return false;
  }
  Ref<NSString> folder =
      NSString::stringWithFormat(ThemeStore::kUserThemeFolderFormat, nameOfCell(cell));
  Ref<NSDictionary> info = NSDictionary::dictionaryWithContentsOfFile(
      NSString::stringWithFormat(ThemeStore::kFolderInfoFormat, folder));
  return info->objectForKey(ThemeStore::kRemovable)->boolValue();
}

void RootViewController::tableViewCommitEditingStyleForRowAtIndexPath(
    UITableView* tableView, UITableViewCellEditingStyle editingStyle,
    const Ref<NSIndexPath>& indexPath) {
  if (editingStyle != UITableViewCellEditingStyleDelete) {
    return;
  }
  Ref<NSString> name = nameOfCell(tableView->cellForRowAtIndexPath(indexPath));
  // The theme goes whole or stays whole, and stays deletable.
  bool deleted = ThemeStore::isValidThemeName(name) && ThemeFolders::remove(name);
  reloadThemeIndex();
  reloadThemeList();
  if (name != nullptr && !deleted) {
    showNotice("Could Not Delete", fmt::format("“{}” could not be deleted.", name->string()));
  }
}

void RootViewController::tableViewDidSelectRowAtIndexPath(UITableView* tableView,
                                                          const Ref<NSIndexPath>& indexPath) {
  Strong<UITableViewCell> cell = tableView->cellForRowAtIndexPath(indexPath);
  if (cell == nullptr) {
    return;
  }
  cell->setSelectedAnimated(true, true);
  Ref<NSString> name = nameOfCell(cell);

  // The row's own section says where its theme lies.
  SystemQ = indexPath->section() == kSystemSection ? ThemeStore::kYes : ThemeStore::kNo;
  bool madeCurrent = CurrentTheme::write(name, SystemQ);
  // What the file now says, written or not, decides the marks.
  markCurrentRows();
  if (!madeCurrent) {
    showNotice("Not Made Current",
               fmt::format("“{}” could not be made the current theme.", name->string()));
  }
}

void RootViewController::markCurrentRows() {
  CurrentTheme current = CurrentTheme::read();
  setCheckedIndexPath(nullptr);
  for (const Ref<NSIndexPath>& indexPath : mainTableView->indexPathsForVisibleRows()) {
    Strong<UITableViewCell> cell = mainTableView->cellForRowAtIndexPath(indexPath);
    bool isCurrent = current.names(indexPath->section(), nameOfCell(cell));
    if (isCurrent) {
      setCheckedIndexPath(indexPath);
    }
    cell->setAccessoryType(isCurrent ? UITableViewCellAccessoryCheckmark
                                     : UITableViewCellAccessoryNone);
  }
}

void RootViewController::reloadThemeList() {
  // The rows may move: the reload finds the current row again from the settings file.
  setCheckedIndexPath(nullptr);
  mainTableView->reloadData();
}
