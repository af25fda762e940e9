// One row of a table view: a title label and an accessory. The table view owns the cells it
// shows and lends them out.
#pragma once

#include "UIKit/NSIndexPath.h"
#include "UIKit/UIView.h"

#include <string>

class UILabel;
class UIButton;

using UITableViewCellStyle = int;
constexpr UITableViewCellStyle UITableViewCellStyleDefault = 0;

using UITableViewCellAccessoryType = int;
constexpr UITableViewCellAccessoryType UITableViewCellAccessoryNone = 0;
constexpr UITableViewCellAccessoryType UITableViewCellAccessoryDisclosureIndicator = 1;
constexpr UITableViewCellAccessoryType UITableViewCellAccessoryDetailDisclosureButton = 2;
constexpr UITableViewCellAccessoryType UITableViewCellAccessoryCheckmark = 3;

class UITableViewCell : public UIView {
  OBJC_CLASS_INTERFACE(UITableViewCell)

public:
  UITableViewCell(UITableViewCellStyle style, std::string reuseIdentifier);
  ~UITableViewCell() override;

  UITableViewCellStyle style() const { return _style; }
  const std::string& reuseIdentifier() const { return _reuseIdentifier; }
  UILabel* textLabel() const { return _textLabel.get(); }

  UITableViewCellAccessoryType accessoryType() const { return _accessoryType; }
  void setAccessoryType(UITableViewCellAccessoryType type);
  // Shown in place of the accessory type; nullptr for none. The cell owns it.
  const Strong<UIView>& accessoryView() const { return _accessoryView; }
  void setAccessoryView(Strong<UIView> view);

  bool isSelected() const { return _selected; }
  void setSelectedAnimated(bool selected, bool animated);
  void setSelected(bool selected) { setSelectedAnimated(selected, false); }
  bool isEditing() const { return _editing; }

  // Host: the row the cell shows while its table view shows it, nothing otherwise (the dump
  // and the event script read it; the device asks the table view, indexPathForCell:).
  const Ref<NSIndexPath>& indexPath() const { return _indexPath; }

  // Cleared before a cell is handed out again by dequeueReusableCellWithIdentifier.
  virtual void prepareForReuse();

  // Host: registered as layoutSubviews (OBJC_LAYOUT_METHOD).
  void layoutSubviewsImplementation();

private:
  friend class UITableView;
  // The table view's editing state for this row: whether it shows the delete control and
  // whether the delete confirmation is showing.
  void setEditingControls(bool editing, bool showsDeleteControl, bool showsConfirmation);
  UIButton* deleteControl() const { return _deleteControl.get(); }
  UIButton* deleteConfirmation() const { return _deleteConfirmation.get(); }

  UITableViewCellStyle _style;
  std::string _reuseIdentifier;
  Strong<UILabel> _textLabel;
  UITableViewCellAccessoryType _accessoryType = UITableViewCellAccessoryNone;
  Strong<UIView> _accessoryView;
  bool _selected = false;
  bool _editing = false;
  Ref<NSIndexPath> _indexPath;
  Strong<UIButton> _deleteControl;
  Strong<UIButton> _deleteConfirmation;
};
