/*
 * A small application that puts buttons, sliders, a picture and an editable table in one window
 * and writes what happens to them into a single label. Controls call the methods registered below
 * by selector, while the table, the dialogs and the photo picker call the application as their
 * delegate or data source. Nearly all of these end in log(), so the label's text is the ordered
 * record of the events. The rows in _rows are the table's only model: they are filled at launch
 * before the table exists, and a deletion changes them before the table reloads.
 */
#include "UIKitTestApp.h"

#include <fmt/format.h>

// The strings must match those given to sel_registerName further down, or a control's action does
// not find its method. The names that end in a colon belong to methods that take the sender.
OBJC_CLASS_IMPLEMENTATION(UIKitTestApp, UIApplication)
OBJC_APPLICATION_FACTORY(UIKitTestApp)
OBJC_METHOD(UIKitTestApp, "pressed:", pressed)
OBJC_METHOD(UIKitTestApp, "released:", released)
OBJC_METHOD(UIKitTestApp, "sliderChanged:", sliderChanged)
OBJC_METHOD(UIKitTestApp, "toggleEditing:", toggleEditing)
OBJC_METHOD(UIKitTestApp, "showSheet", showSheet)
OBJC_METHOD(UIKitTestApp, "showAlert", showAlert)
OBJC_METHOD(UIKitTestApp, "showPicker", showPicker)
OBJC_METHOD(UIKitTestApp, "accessoryTapped:", accessoryTapped)

namespace {

// The button has no action and no parent yet; the caller adds both.
std::shared_ptr<UIButton> makeButton(const std::string& title, CGRect frame) {
  auto button = UIButton::buttonWithType(UIButtonTypeRoundedRect);
  button->setFrame(frame);
  button->setTitleForState(title, UIControlStateNormal);
  return button;
}

// Gives "?" for a sender that is null or not a button, so the log still gets a line.
std::string titleOf(id sender) {
  auto* button = dynamic_cast<UIButton*>(sender);
  return button != nullptr ? button->currentTitle() : "?";
}

} // namespace

// Appends with "|" between entries and none before the first: "down Down" followed by "up Up"
// reads "down Down|up Up". The label must exist, so nothing may log before launch has made it.
void UIKitTestApp::log(const std::string& line) {
  std::string text = _log->text();
  _log->setText(text.empty() ? line : text + "|" + line);
}

void UIKitTestApp::applicationDidFinishLaunching(UIApplication* /*application*/) {
  for (int i = 0; i < 60; ++i) {
    // True on the first pass only. It makes both sections at once, and the assignment to _rows[1]
    // after the loop relies on that.
    if (_rows.empty()) {
      _rows.resize(2);
    }
    _rows[0].push_back(fmt::format("Row {}", i));
  }
  _rows[1] = {"Extra 0", "Extra 1", "Extra 2"};

  _window = std::make_shared<UIWindow>(UIScreen::mainScreen()->bounds());
  _controller = std::make_shared<UIViewController>();
  // A reference to the controller's own pointer, valid because _controller is a member that stays.
  const std::shared_ptr<UIView>& root = _controller->view();
  root->setBackgroundColor(UIColor::whiteColor());

  _log = std::make_shared<UILabel>(CGRectMake(0, 0, 320, 20));
  root->addSubview(_log);

  auto down = makeButton("Down", CGRectMake(0, 20, 80, 30));
  // This button acts as soon as the finger goes down and "Up" only when it lifts inside, so the
  // two halves of a tap can be told apart in the log.
  down->addTargetActionForControlEvents(this, sel_registerName("pressed:"),
                                        UIControlEventTouchDown);
  root->addSubview(down);
  auto up = makeButton("Up", CGRectMake(80, 20, 80, 30));
  up->addTargetActionForControlEvents(this, sel_registerName("released:"),
                                      UIControlEventTouchUpInside);
  root->addSubview(up);
  auto edit = makeButton("Edit", CGRectMake(160, 20, 80, 30));
  edit->addTargetActionForControlEvents(this, sel_registerName("toggleEditing:"),
                                        UIControlEventTouchDown);
  root->addSubview(edit);
  auto sheet = makeButton("Sheet", CGRectMake(240, 20, 80, 30));
  // No colon in the selector: showSheet takes no sender, and the same holds for showAlert and
  // showPicker.
  sheet->addTargetActionForControlEvents(this, sel_registerName("showSheet"),
                                         UIControlEventTouchDown);
  root->addSubview(sheet);
  auto alert = makeButton("Alert", CGRectMake(0, 50, 80, 30));
  alert->addTargetActionForControlEvents(this, sel_registerName("showAlert"),
                                         UIControlEventTouchDown);
  root->addSubview(alert);
  auto picker = makeButton("Photo", CGRectMake(80, 50, 80, 30));
  picker->addTargetActionForControlEvents(this, sel_registerName("showPicker"),
                                          UIControlEventTouchDown);
  root->addSubview(picker);

  // Two sliders of 15 points, one right below the other at 50 and 65. The tags 1 and 2 tell them
  // apart in the log, and the colours do so on screen.
  for (int i = 0; i < 2; ++i) {
    auto slider = std::make_shared<UISlider>(CGRectMake(160, 50 + i * 15, 160, 15));
    slider->setMaximumValue(10);
    slider->setMinimumTrackTintColor(i == 0 ? UIColor::redColor() : UIColor::blueColor());
    slider->setTag(i + 1);
    slider->addTargetActionForControlEvents(this, sel_registerName("sliderChanged:"),
                                            UIControlEventValueChanged);
    root->addSubview(slider);
  }

  _picture = std::make_shared<UIImageView>(CGRectMake(0, 80, 40, 40));
  root->addSubview(_picture);

  // Starts below the picture and takes the rest of a height of 460.
  _table = std::make_shared<UITableView>(CGRectMake(0, 120, 320, 340), UITableViewStylePlain);
  _table->setDataSource(this);
  _table->setDelegate(this);
  root->addSubview(_table);

  _window->addSubview(root);
  _window->makeKeyAndVisible();
}

void UIKitTestApp::pressed(id sender) {
  log("down " + titleOf(sender));
}
void UIKitTestApp::released(id sender) {
  log("up " + titleOf(sender));
}

// Wired to sliders only, since the cast result is used directly. The value is written without
// trailing zeros: 5 on the first slider gives "slider 1 5".
void UIKitTestApp::sliderChanged(id sender) {
  auto* slider = dynamic_cast<UISlider*>(sender);
  log(fmt::format("slider {} {:g}", slider->tag(), slider->value()));
}

void UIKitTestApp::toggleEditing(id sender) {
  // Read before the change, so the table and the button's title are set from the same value. The
  // first tap turns editing on and the title to "Done".
  bool editing = !_table->isEditing();
  _table->setEditingAnimated(editing, true);
  dynamic_cast<UIButton*>(sender)->setTitleForState(editing ? "Done" : "Edit",
                                                    UIControlStateNormal);
}

void UIKitTestApp::showSheet() {
  auto sheet = std::make_shared<UIActionSheet>("Pick one", this, "Cancel", "",
                                               std::vector<std::string>{"First", "Second"});
  // The tag is logged with the answer: "First" gives "sheet 5 0" and "Second" gives "sheet 5 1".
  sheet->setTag(5);
  sheet->showInView(_controller->view());
}

void UIKitTestApp::showAlert() {
  auto alert =
      std::make_shared<UIAlertView>("Name?", "", this, "Cancel", std::vector<std::string>{"OK"});
  // The style gives the alert its text field, which alertViewClickedButtonAtIndex reads without
  // asking whether there is one.
  alert->setAlertViewStyle(UIAlertViewStylePlainTextInput);
  alert->setTag(9);
  alert->show();
}

void UIKitTestApp::showPicker() {
  auto picker = std::make_shared<UIImagePickerController>();
  // Delegate, editing and source are set before the picker is presented. With editing allowed, a
  // pick brings a cropped picture beside the original.
  picker->setDelegate(this);
  picker->setAllowsEditing(true);
  picker->setSourceType(UIImagePickerControllerSourceTypePhotoLibrary);
  _controller->presentModalViewControllerAnimated(picker, true);
}

void UIKitTestApp::accessoryTapped(id sender) {
  // The tag is the row number that tableViewCellForRowAtIndexPath stored when it made the button.
  log(fmt::format("accessory {}", dynamic_cast<UIButton*>(sender)->tag()));
}

int UIKitTestApp::numberOfSectionsInTableView(UITableView* /*tableView*/) {
  // Stays 2 even when a section has lost all its rows, because deleting removes rows and not
  // sections.
  return static_cast<int>(_rows.size());
}

Ref<NSString> UIKitTestApp::tableViewTitleForHeaderInSection(UITableView* /*tableView*/,
                                                             int section) {
  return section == 0 ? "Letters" : "More";
}

int UIKitTestApp::tableViewNumberOfRowsInSection(UITableView* /*tableView*/, int section) {
  return static_cast<int>(_rows[static_cast<std::size_t>(section)].size());
}

// Takes a cell that has scrolled away if the table has one, else makes one with the same
// identifier so it can be reused later. A reused cell still has the text and accessory of its old
// row, so each of them is set again on every call.
std::shared_ptr<UITableViewCell>
UIKitTestApp::tableViewCellForRowAtIndexPath(UITableView* tableView,
                                             const Ref<NSIndexPath>& indexPath) {
  std::shared_ptr<UITableViewCell> cell = tableView->dequeueReusableCellWithIdentifier("Cell");
  if (!cell) {
    cell = std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, "Cell");
  }
  const std::string& text = _rows[static_cast<std::size_t>(indexPath->section())]
                                 [static_cast<std::size_t>(indexPath->row())];
  cell->textLabel()->setText(text);
  // Rows of the second section carry a detail-disclosure button over their check mark.
  cell->setAccessoryType(indexPath->section() == 1 ? UITableViewCellAccessoryCheckmark
                                                   : UITableViewCellAccessoryNone);
  if (indexPath->section() == 1) {
    auto button = UIButton::buttonWithType(UIButtonTypeDetailDisclosure);
    // Only the row is stored. That is enough, because only the second section has these buttons.
    button->setTag(indexPath->row());
    button->addTargetActionForControlEvents(this, sel_registerName("accessoryTapped:"),
                                            UIControlEventTouchDown);
    cell->setAccessoryView(button);
  } else {
    // Without this, a cell that last served the second section would bring its button along to the
    // first.
    cell->setAccessoryView(nullptr);
  }
  return cell;
}

bool UIKitTestApp::tableViewCanEditRowAtIndexPath(UITableView* /*tableView*/,
                                                  const Ref<NSIndexPath>& indexPath) {
  // Goes by the present position, not by the text: rows 0, 2, 4 and so on can be edited. After
  // "Row 0" is deleted, "Row 1" is at position 0 and becomes editable.
  return indexPath->row() % 2 == 0;
}

void UIKitTestApp::tableViewCommitEditingStyleForRowAtIndexPath(UITableView* tableView,
                                                                int editingStyle,
                                                                const Ref<NSIndexPath>& indexPath) {
  auto& rows = _rows[static_cast<std::size_t>(indexPath->section())];
  // Logged before the erase, while the index still points at the row that is going away.
  log(fmt::format("commit {} {}", editingStyle, rows[static_cast<std::size_t>(indexPath->row())]));
  rows.erase(rows.begin() + indexPath->row());
  // Comes after the erase, so that the table asks for its counts and cells when the model is
  // already shorter.
  tableView->reloadData();
}

void UIKitTestApp::tableViewDidSelectRowAtIndexPath(UITableView* /*tableView*/,
                                                    const Ref<NSIndexPath>& indexPath) {
  // Section first, then row: the third row of the first section gives "select 0 2".
  log(fmt::format("select {} {}", indexPath->section(), indexPath->row()));
}

void UIKitTestApp::actionSheetClickedButtonAtIndex(UIActionSheet* sheet, int index) {
  log(fmt::format("sheet {} {}", sheet->tag(), index));
}

void UIKitTestApp::alertViewClickedButtonAtIndex(UIAlertView* alert, int index) {
  // The text is logged for whichever button was tapped, Cancel included. "Bob" answered with "OK"
  // gives "alert 9 1 Bob".
  log(fmt::format("alert {} {} {}", alert->tag(), index, alert->textFieldAtIndex(0)->text()));
}

void UIKitTestApp::imagePickerControllerDidFinishPickingMediaWithInfo(
    UIImagePickerController* picker, const Ref<NSDictionary>& info) {
  Ref<UIImage> original =
      ref_cast<UIImage>(info->objectForKey(UIImagePickerControllerOriginalImage));
  Ref<UIImage> edited = ref_cast<UIImage>(info->objectForKey(UIImagePickerControllerEditedImage));
  // A picture that is missing counts as 0x0 and is not touched. A photo of 6 x 4 pixels with its
  // square crop gives "picked 6x4 edited 4x4".
  log(fmt::format("picked {}x{} edited {}x{}", original ? original.get()->pixelWidth() : 0,
                  original ? original.get()->pixelHeight() : 0,
                  edited ? edited.get()->pixelWidth() : 0,
                  edited ? edited.get()->pixelHeight() : 0));
  _picture->setImage(original);
  // The picker waits for its delegate to close it after a pick.
  picker->dismissModalViewControllerAnimated(true);
}

// Only logs, because the picker has already been dismissed when this is called.
void UIKitTestApp::imagePickerControllerDidCancel(UIImagePickerController* /*picker*/) {
  log("picker cancelled");
}
