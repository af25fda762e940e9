// A small application that puts every UIKit control on one screen, for the event-script
// tests: each action writes what happened into the log label, so a dump shows it.
#pragma once

#include "UIKit/UIKit.h"

#include <memory>
#include <string>
#include <vector>

// One object plays every role, so a test needs no other classes. Controls, the table, the sheet,
// the alert and the picker are given its plain `this`, which means it has to outlive their use of
// it.
class UIKitTestApp : public UIApplication,
                     public UIApplicationDelegate,
                     public UITableViewDataSource,
                     public UITableViewDelegate,
                     public UIActionSheetDelegate,
                     public UIAlertViewDelegate,
                     public UIImagePickerControllerDelegate,
                     public UINavigationControllerDelegate {
  OBJC_CLASS_INTERFACE(UIKitTestApp)

public:
  UIKitTestApp() = default;

  void applicationDidFinishLaunching(UIApplication* application) override;
  // Null until applicationDidFinishLaunching has built the window.
  std::shared_ptr<UIWindow> window() const override { return _window; }

  // Actions.
  void pressed(id sender);
  void released(id sender);
  void sliderChanged(id sender);
  void toggleEditing(id sender);
  // This action and the next two are registered without a colon, so they get no sender.
  void showSheet();
  void showAlert();
  void showPicker();
  void accessoryTapped(id sender);

  // The list: "Row 0" ... "Row 59" in section "Letters", "Extra 0" ... "Extra 2" in "More";
  // rows whose number is even can be deleted.
  int numberOfSectionsInTableView(UITableView* tableView) override;
  Ref<NSString> tableViewTitleForHeaderInSection(UITableView* tableView, int section) override;
  int tableViewNumberOfRowsInSection(UITableView* tableView, int section) override;
  std::shared_ptr<UITableViewCell>
  tableViewCellForRowAtIndexPath(UITableView* tableView,
                                 const Ref<NSIndexPath>& indexPath) override;
  bool tableViewCanEditRowAtIndexPath(UITableView* tableView,
                                      const Ref<NSIndexPath>& indexPath) override;
  // Erases from `_rows` and then reloads, so index paths obtained earlier may afterwards point to
  // a different row.
  void tableViewCommitEditingStyleForRowAtIndexPath(UITableView* tableView, int editingStyle,
                                                    const Ref<NSIndexPath>& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(UITableView* tableView,
                                        const Ref<NSIndexPath>& indexPath) override;

  void actionSheetClickedButtonAtIndex(UIActionSheet* sheet, int index) override;
  void alertViewClickedButtonAtIndex(UIAlertView* alert, int index) override;
  void imagePickerControllerDidFinishPickingMediaWithInfo(UIImagePickerController* picker,
                                                          const Ref<NSDictionary>& info) override;
  void imagePickerControllerDidCancel(UIImagePickerController* picker) override;

private:
  // Appends to the text already in the label, with "|" between entries; needs `_log` to exist.
  void log(const std::string& line);

  std::shared_ptr<UIWindow> _window;
  std::shared_ptr<UIViewController> _controller;
  std::shared_ptr<UILabel> _log;
  // Kept as a member because toggleEditing switches its mode after launch.
  std::shared_ptr<UITableView> _table;
  std::shared_ptr<UIImageView> _picture;
  // Indexed by section, then row. The table does not watch it, so each change must be followed by
  // reloadData.
  std::vector<std::vector<std::string>> _rows;
};
