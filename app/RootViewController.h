// The application's one view controller: the main screen with the theme list, the editor
// panel, and every sheet, alert and picker they show (each told apart by its tag).
#pragma once

#include "Foundation/NSArray.h"
#include "Foundation/NSData.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSString.h"
#include "UIKit/UIKit.h"

class RootViewController : public UIViewController,
                           public UITableViewDataSource,
                           public UITableViewDelegate,
                           public UIActionSheetDelegate,
                           public UIAlertViewDelegate,
                           public UIImagePickerControllerDelegate,
                           public UINavigationControllerDelegate {
  OBJC_CLASS_INTERFACE(RootViewController)

public:
  RootViewController() = default;

  // Main screen.
  void loadView() override;
  void editToggle(id sender);
  void reloadThemeIndex();
  // Tells the user what the first-run set-up could not do; sent once the window is key.
  void showStartNotice();

  // Theme list.
  int numberOfSectionsInTableView(UITableView* tableView) override;
  Ref<NSString> tableViewTitleForHeaderInSection(UITableView* tableView, int section) override;
  int tableViewNumberOfRowsInSection(UITableView* tableView, int section) override;
  Strong<UITableViewCell>
  tableViewCellForRowAtIndexPath(UITableView* tableView,
                                 const Ref<NSIndexPath>& indexPath) override;
  bool tableViewCanEditRowAtIndexPath(UITableView* tableView,
                                      const Ref<NSIndexPath>& indexPath) override;
  void tableViewCommitEditingStyleForRowAtIndexPath(UITableView* tableView,
                                                    UITableViewCellEditingStyle editingStyle,
                                                    const Ref<NSIndexPath>& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(UITableView* tableView,
                                        const Ref<NSIndexPath>& indexPath) override;
  // Reloads the table; the check mark is then found again from the settings file.
  void reloadThemeList();
  // Puts the check mark on the rows on screen that the settings file names, and on no other.
  void markCurrentRows();

  // Editor panel.
  void informUser();
  void editOldTheme(id sender);
  void actionSheetClickedButtonAtIndex(UIActionSheet* actionSheet, int buttonIndex) override;
  void sliderValueChange();
  void getPhoto(id sender);
  void imagePickerControllerDidFinishPickingMediaWithInfo(UIImagePickerController* picker,
                                                          const Ref<NSDictionary>& info) override;
  void imagePickerControllerDidCancel(UIImagePickerController* picker) override;
  void cancelNewTheme();

  // Saving and renaming.
  void save();
  void alertViewClickedButtonAtIndex(UIAlertView* alertView, int buttonIndex) override;
  void showNotice(const std::string& title, const std::string& message); // answer changes nothing

  // Properties. A C++ member cannot share its field's name, so each getter is get<Name>.
  Strong<UITableViewCell> getMycell() const { return mycell.lock(); }
  void setMycell(const Strong<UITableViewCell>& cell) { mycell = cell; }
  Ref<NSData> getImageData() const { return imageData; }
  void setImageData(Ref<NSData> data) { imageData = std::move(data); }
  UINavigationControllerDelegate* getDelegate() const { return delegate; }
  void setDelegate(UINavigationControllerDelegate* newDelegate) { delegate = newDelegate; }
  Ref<NSDictionary> getCountries() const { return countries; }
  void setCountries(Ref<NSDictionary> index) { countries = std::move(index); }
  Ref<NSArray> getDirectoryContents() const { return directoryContents; }
  void setDirectoryContents(Ref<NSArray> names) { directoryContents = std::move(names); }
  Ref<NSIndexPath> getCheckedIndexPath() const { return checkedIndexPath; }
  void setCheckedIndexPath(Ref<NSIndexPath> indexPath) { checkedIndexPath = std::move(indexPath); }

protected:
  // The tags of the controller's sheets and alerts, by which their delegate calls tell them
  // apart; one list, so no two dialogs share a tag.
  enum DialogTag : int {
    kCreateSheetTag = 0,
    kSaveAlertTag = 2,
    kEditSheetTag = 7,
    kRenamePromptTag = 10,
    kNoticeAlertTag = 20, // tells the user why nothing changed; answering it changes nothing
  };

  // The theme index, section title to its theme names (the original app's name for it).
  Ref<NSDictionary> countries;
  Ref<NSIndexPath> checkedIndexPath;
  Strong<UISlider> redSlider;
  Strong<UISlider> greenSlider;
  Strong<UISlider> blueSlider;
  Strong<UILabel> titleLabel;
  // The editor panel shown over the list (the original app's name).
  Strong<UIView> view1;
  Strong<UITableView> mainTableView;
  Strong<UIImagePickerController> imagePicker;
  Ref<NSData> imageData;
  bool isEditingTheme = false;
  int cellToEdit = 0;
  // The cell of the theme being edited (the original app's name). The table view owns its
  // cells: this reads as nothing once the cell is gone.
  Weak<UITableViewCell> mycell;
  Ref<NSString> promptReturn;
  // Whether the chosen theme is a system one, kYes or kNo as settings keep it (original name).
  Ref<NSString> SystemQ;
  Ref<NSArray> directoryContents;
  UINavigationControllerDelegate* delegate = nullptr;

private:
  // The index over a listing of the user theme folder already made.
  void setThemeIndex(const Ref<NSArray>& userThemeNames);
  std::string startNotice;
};
