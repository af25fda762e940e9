// A plain-style list of sections of rows. Only the rows on screen have cells: positions are
// computed from the row and header heights, so a reload costs the visible rows only.
#pragma once

#include "UIKit/NSIndexPath.h"
#include "UIKit/UIScrollView.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class UITableViewCell;
class UITableViewDataSource;
class UITableViewDelegate;
class UITableViewHeaderFooterView;

using UITableViewStyle = int;
constexpr UITableViewStyle UITableViewStylePlain = 0;

class UITableView : public UIScrollView {
  OBJC_CLASS_INTERFACE(UITableView)

public:
  explicit UITableView(CGRect frame = {}, UITableViewStyle style = UITableViewStylePlain);
  ~UITableView() override;

  static constexpr CGFloat kRowHeight = 44;
  static constexpr CGFloat kSectionHeaderHeight = 22;

  UITableViewStyle style() const { return _style; }
  // Neither is owned.
  UITableViewDataSource* dataSource() const { return _dataSource; }
  void setDataSource(UITableViewDataSource* dataSource);
  UITableViewDelegate* delegate() const { return _delegate; }
  void setDelegate(UITableViewDelegate* delegate) { _delegate = delegate; }

  // Asks the data source again for the counts and titles and for the cells on screen.
  void reloadData();
  int numberOfSections() const { return static_cast<int>(_sections.size()); }
  int numberOfRowsInSection(int section) const;
  // The cell of a row on screen; nullptr for a row off screen.
  Strong<UITableViewCell> cellForRowAtIndexPath(const Ref<NSIndexPath>& indexPath) const;
  // A cell that left the screen, prepared for reuse; nullptr when none has that identifier.
  Strong<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
  std::vector<Ref<NSIndexPath>> indexPathsForVisibleRows() const;
  // Nothing when the point (in the table's content coordinates) lies on no row.
  Ref<NSIndexPath> indexPathForRowAtPoint(CGPoint point) const;
  CGRect rectForRowAtIndexPath(const Ref<NSIndexPath>& indexPath) const;
  CGRect rectForHeaderInSection(int section) const;
  // The header title the data source gave at the last reload (nothing: no header).
  Ref<NSString> titleForHeaderInSection(int section) const;

  // Scrolling re-tiles at once: the visible rows have cells when the call returns.
  void setContentOffset(CGPoint offset) override;

  bool isEditing() const { return _editing; }
  // Editing shows a delete control on every visible row the data source allows.
  void setEditingAnimated(bool editing, bool animated);
  void setEditing(bool editing) { setEditingAnimated(editing, false); }

  void touchesBegan(CGPoint point) override;
  void touchesMoved(CGPoint point) override;
  void touchesEnded(CGPoint point) override;
  void touchesCancelled() override;

  // Host: registered as layoutSubviews (OBJC_LAYOUT_METHOD).
  void layoutSubviewsImplementation();
  // Host: actions of the rows' delete controls and confirmations (sender: the control), which
  // the runtime reaches by selector.
  void deleteControlTapped(id sender);
  void deleteConfirmationTapped(id sender);

private:
  // The user's gestures; the simulator drives them through UITableViewTestApi.
  friend class UITableViewTestApi;
  // A swipe across an editable row shows its delete confirmation; tapping the delete control
  // shows it too; tapping the confirmation commits editing style delete. False with a reason
  // when the row has none.
  bool swipeRowAtIndexPath(const Ref<NSIndexPath>& indexPath, std::string* error);
  bool tapDeleteControlAtIndexPath(const Ref<NSIndexPath>& indexPath, std::string* error);
  bool confirmDeletionAtIndexPath(const Ref<NSIndexPath>& indexPath, std::string* error);
  // Selects a row as a tap does (not while editing) and tells the delegate.
  void selectRowAtIndexPathByUser(const Ref<NSIndexPath>& indexPath);

  struct Section {
    Ref<NSString> title;
    int rows = 0;
    CGFloat top = 0; // of the header, or of the first row when there is none
  };
  using RowKey = std::pair<int, int>; // section, row

  CGFloat headerHeight(const Section& section) const;
  void tileVisibleRows();
  void tileHeaders(CGFloat top, CGFloat bottom);
  void recycle(const Strong<UITableViewCell>& cell);
  void updateEditingControls(UITableViewCell& cell, const RowKey& key);
  std::vector<RowKey> visibleRowKeys() const;

  UITableViewStyle _style;
  UITableViewDataSource* _dataSource = nullptr;
  UITableViewDelegate* _delegate = nullptr;
  std::vector<Section> _sections;
  std::map<RowKey, Strong<UITableViewCell>> _visibleCells;
  std::map<int, Strong<UITableViewHeaderFooterView>> _visibleHeaders;
  std::map<std::string, std::vector<Strong<UITableViewCell>>> _reuseQueues;
  bool _editing = false;
  bool _loaded = false;
  bool _tiling = false;
  std::optional<RowKey> _confirming;
  std::optional<RowKey> _selected;
  std::optional<RowKey> _touchedRow;
};
