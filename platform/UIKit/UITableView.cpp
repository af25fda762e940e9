/*
 * Turns section counts and titles into row positions by arithmetic, and keeps cells just for the
 * rows inside the viewport. reloadData asks the data source for the counts and stores each
 * section's top; tileVisibleRows then maps the content offset to row keys, recycles cells that
 * left and asks for the missing ones. Scrolling and layout lead back to the same tiling.
 * Selection, the pending touch and the one delete confirmation are kept as row keys rather than in
 * cells, so they outlast a cell's recycling but not a reload. Calls into the data source or
 * delegate can re-enter the table.
 */
#include "UITableView.h"

#include "UIButton.h"
#include "UIColor.h"
#include "UILabel.h"
#include "UITableViewCell.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "UITableViewHeaderFooterView.h"

#include <algorithm>
#include <cmath>

OBJC_CLASS_IMPLEMENTATION(UITableView, UIScrollView)
OBJC_LAYOUT_METHOD(UITableView)
OBJC_METHOD(UITableView, "deleteControlTapped:", deleteControlTapped)
OBJC_METHOD(UITableView, "deleteConfirmationTapped:", deleteConfirmationTapped)

namespace {
Ref<NSIndexPath> pathOf(const std::pair<int, int>& key) {
  return NSIndexPath::indexPathForRowInSection(key.second, key.first);
}
} // namespace

UITableView::UITableView(CGRect frame, UITableViewStyle style)
    : UIScrollView(frame), _style(style) {
  setBackgroundColor(UIColor::whiteColor());
}

UITableView::~UITableView() = default;

// The old counts stay until the next layout pass, which sees _loaded false and reloads; the new
// data source is not asked here.
void UITableView::setDataSource(UITableViewDataSource* dataSource) {
  _dataSource = dataSource;
  _loaded = false;
  setNeedsLayout();
}

CGFloat UITableView::headerHeight(const Section& section) const {
  return section.title != nullptr ? kSectionHeaderHeight : 0;
}

void UITableView::reloadData() {
  // Keep the table alive: the data source may drop its last reference while answering.
  Strong<NSObject> protector = shared_from_this();
  // Runs over a copy, so the loop stays valid if taking a cell off the screen changes
  // _visibleCells.
  for (auto& [key, cell] : std::map(_visibleCells)) {
    recycle(cell);
  }
  _visibleCells.clear();
  // These keys are positions, and after a reload the same section and row may be another item.
  _confirming.reset();
  _selected.reset();
  _touchedRow.reset();
  _sections.clear();
  // Set before the questions below, so a layout pass started from one of the answers does not
  // begin a second reload.
  _loaded = true;
  CGFloat y = 0;
  if (_dataSource != nullptr) {
    int count = std::max(0, _dataSource->numberOfSectionsInTableView(this));
    _sections.resize(static_cast<std::size_t>(count));
    for (int s = 0; s < count; ++s) {
      Section& section = _sections[static_cast<std::size_t>(s)];
      section.title = _dataSource->tableViewTitleForHeaderInSection(this, s);
      section.rows = std::max(0, _dataSource->tableViewNumberOfRowsInSection(this, s));
      // A titled section with 3 rows starts at 0 and takes 22 + 3 * 44 = 154, so the next one
      // starts at 154; without a title it would start at 132.
      section.top = y;
      y += headerHeight(section) + section.rows * kRowHeight;
    }
  }
  setContentSize({_frame.size.width, y});
  tileVisibleRows();
}

int UITableView::numberOfRowsInSection(int section) const {
  if (section < 0 || section >= numberOfSections()) {
    return 0;
  }
  return _sections[static_cast<std::size_t>(section)].rows;
}

Ref<NSString> UITableView::titleForHeaderInSection(int section) const {
  if (section < 0 || section >= numberOfSections()) {
    return nullptr;
  }
  return _sections[static_cast<std::size_t>(section)].title;
}

CGRect UITableView::rectForHeaderInSection(int section) const {
  if (section < 0 || section >= numberOfSections()) {
    return {};
  }
  const Section& s = _sections[static_cast<std::size_t>(section)];
  return CGRectMake(0, s.top, _frame.size.width, headerHeight(s));
}

CGRect UITableView::rectForRowAtIndexPath(const Ref<NSIndexPath>& indexPath) const {
  if (indexPath == nullptr || indexPath->row() < 0 ||
      indexPath->row() >= numberOfRowsInSection(indexPath->section())) {
    return {};
  }
  const Section& s = _sections[static_cast<std::size_t>(indexPath->section())];
  return CGRectMake(0, s.top + headerHeight(s) + indexPath->row() * kRowHeight, _frame.size.width,
                    kRowHeight);
}

// Each row owns its top edge and not its bottom one: with a titled section at 0, y = 66 gives
// floor((66 - 22) / 44) = 1, the second row. A point on a header falls between the ranges and
// gives nullptr.
Ref<NSIndexPath> UITableView::indexPathForRowAtPoint(CGPoint point) const {
  if (point.x < 0 || point.x >= _frame.size.width) {
    return nullptr;
  }
  for (std::size_t s = 0; s < _sections.size(); ++s) {
    const Section& section = _sections[s];
    CGFloat rowsTop = section.top + headerHeight(section);
    CGFloat rowsBottom = rowsTop + section.rows * kRowHeight;
    if (point.y >= rowsTop && point.y < rowsBottom) {
      int row = static_cast<int>(std::floor((point.y - rowsTop) / kRowHeight));
      return NSIndexPath::indexPathForRowInSection(row, static_cast<int>(s));
    }
  }
  return nullptr;
}

// The keys come out in ascending order of section, then row; tileVisibleRows depends on that for
// its binary search.
std::vector<UITableView::RowKey> UITableView::visibleRowKeys() const {
  std::vector<RowKey> keys;
  CGFloat top = _contentOffset.y;
  CGFloat bottom = top + _frame.size.height;
  for (std::size_t s = 0; s < _sections.size(); ++s) {
    const Section& section = _sections[s];
    CGFloat rowsTop = section.top + headerHeight(section);
    if (section.rows == 0 || rowsTop >= bottom || rowsTop + section.rows * kRowHeight <= top) {
      continue;
    }
    // A row is visible when any part of it lies within [top, bottom).
    int first = std::max(0, static_cast<int>(std::floor((top - rowsTop) / kRowHeight)));
    // With rowsTop 22, an offset of 30 and a height of 100, first is floor(8 / 44) = 0 and last is
    // ceil(108 / 44) - 1 = 2. A row whose top lies exactly on bottom is left out: 132 / 44 gives
    // 3, less 1 is 2.
    int last = std::min(section.rows - 1,
                        static_cast<int>(std::ceil((bottom - rowsTop) / kRowHeight)) - 1);
    for (int row = first; row <= last; ++row) {
      keys.emplace_back(static_cast<int>(s), row);
    }
  }
  return keys;
}

std::vector<Ref<NSIndexPath>> UITableView::indexPathsForVisibleRows() const {
  std::vector<Ref<NSIndexPath>> paths;
  for (const auto& [key, cell] : _visibleCells) {
    paths.push_back(pathOf(key));
  }
  return paths;
}

Strong<UITableViewCell>
UITableView::cellForRowAtIndexPath(const Ref<NSIndexPath>& indexPath) const {
  if (indexPath == nullptr) {
    return nullptr;
  }
  auto it = _visibleCells.find({indexPath->section(), indexPath->row()});
  return it == _visibleCells.end() ? nullptr : it->second;
}

Strong<UITableViewCell>
UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
  auto it = _reuseQueues.find(identifier);
  if (it == _reuseQueues.end() || it->second.empty()) {
    return nullptr;
  }
  Strong<UITableViewCell> cell = std::move(it->second.back());
  it->second.pop_back();
  cell->prepareForReuse();
  return cell;
}

// Takes the cell off the table and, if it has an identifier, queues it for
// dequeueReusableCellWithIdentifier; a cell with an empty identifier is not kept for reuse. With
// its index path cleared, its controls no longer lead to a row.
void UITableView::recycle(const Strong<UITableViewCell>& cell) {
  cell->removeFromSuperview();
  cell->_indexPath = nullptr;
  if (!cell->reuseIdentifier().empty()) {
    _reuseQueues[cell->reuseIdentifier()].push_back(cell);
  }
}

void UITableView::tileVisibleRows() {
  // Data source answers can scroll or lay out the table; a nested pass stops here so it does not
  // change _visibleCells under the loops below.
  if (_tiling) {
    return;
  }
  _tiling = true;
  Strong<NSObject> protector = shared_from_this();
  std::vector<RowKey> keys = visibleRowKeys();
  // Cells that left go first, so the data source can dequeue them for the rows that come in during
  // the same pass.
  for (auto it = _visibleCells.begin(); it != _visibleCells.end();) {
    if (std::binary_search(keys.begin(), keys.end(), it->first)) {
      ++it;
    } else {
      recycle(it->second);
      it = _visibleCells.erase(it);
    }
  }
  for (const RowKey& key : keys) {
    if (_visibleCells.count(key) != 0) {
      continue;
    }
    Ref<NSIndexPath> path = pathOf(key);
    Strong<UITableViewCell> cell =
        _dataSource != nullptr ? _dataSource->tableViewCellForRowAtIndexPath(this, path) : nullptr;
    if (!cell || cell->superview() != nullptr) {
      // No cell, or one that another row already shows: the row stays empty.
      cell = makeObject<UITableViewCell>(UITableViewCellStyleDefault, "");
    }
    cell->_indexPath = path;
    cell->setFrame(rectForRowAtIndexPath(path));
    // Selection comes from _selected, so a selected row that scrolled away is highlighted again
    // when it returns.
    cell->setSelected(_selected == key);
    addSubview(cell);
    _visibleCells[key] = cell;
    // After the cell is on screen: the data source may look it up to decide.
    updateEditingControls(*cell, key);
  }
  // Cells kept from an earlier pass need new frames too when the table's width has changed.
  for (auto& [key, cell] : _visibleCells) {
    CGRect f = rectForRowAtIndexPath(pathOf(key));
    cell->setFrame(f);
  }
  // Headers come last because each is brought to the front, above cells just added.
  tileHeaders(_contentOffset.y, _contentOffset.y + _frame.size.height);
  _tiling = false;
}

void UITableView::tileHeaders(CGFloat top, CGFloat bottom) {
  std::map<int, Strong<UITableViewHeaderFooterView>> visible;
  for (std::size_t s = 0; s < _sections.size(); ++s) {
    const Section& section = _sections[s];
    CGFloat height = headerHeight(section);
    CGFloat sectionBottom = section.top + height + section.rows * kRowHeight;
    if (height == 0 || section.top >= bottom || sectionBottom <= top) {
      continue;
    }
    int index = static_cast<int>(s);
    Strong<UITableViewHeaderFooterView> header;
    if (auto it = _visibleHeaders.find(index); it != _visibleHeaders.end()) {
      header = it->second;
    } else {
      header = makeObject<UITableViewHeaderFooterView>();
      header->setSection(index);
      addSubview(header);
    }
    // The title is not null here: a section without one has height 0 and was skipped.
    header->textLabel()->setText(section.title->string());
    // A plain table's header stays at the top while its section scrolls under it, until the
    // section's end pushes it up.
    CGRect frame = rectForHeaderInSection(index);
    // With section.top 0, height 22 and sectionBottom 154, an offset of 50 pins the header at 50;
    // an offset of 140 gives min(140, 132) = 132, so 8 points are already pushed off. Pulled down
    // to -20, it stays at 0.
    frame.origin.y = std::max(section.top, std::min(top, sectionBottom - height));
    header->setFrame(frame);
    bringSubviewToFront(header.get());
    visible[index] = header;
  }
  for (auto& [index, header] : _visibleHeaders) {
    if (visible.count(index) == 0) {
      header->removeFromSuperview();
    }
  }
  _visibleHeaders = std::move(visible);
}

void UITableView::setContentOffset(CGPoint offset) {
  UIScrollView::setContentOffset(offset);
  if (_loaded) {
    tileVisibleRows();
  }
}

// The first pass loads the data, which tiles as well. Later ones keep the content height, as it
// does not depend on the width, and refit the width before tiling.
void UITableView::layoutSubviewsImplementation() {
  UIScrollView::layoutSubviewsImplementation();
  if (!_loaded) {
    reloadData();
    return;
  }
  setContentSize({_frame.size.width, _contentSize.height});
  tileVisibleRows();
}

void UITableView::updateEditingControls(UITableViewCell& cell, const RowKey& key) {
  bool editable = (_editing || _confirming == key) && _dataSource != nullptr &&
                  _dataSource->tableViewCanEditRowAtIndexPath(this, pathOf(key));
  // A refusal drops the confirmation; swipeRowAtIndexPath reads _confirming back to learn of it.
  if (_confirming == key && !editable) {
    _confirming.reset();
  }
  // A row that cannot be edited stays as it is: not indented, no control, its accessory kept.
  cell.setEditingControls(_editing && editable, _editing && editable, _confirming == key);
  if (UIButton* control = cell.deleteControl()) {
    control->addTargetActionForControlEvents(this, sel_registerName("deleteControlTapped:"),
                                             UIControlEventTouchUpInside);
  }
  if (UIButton* confirm = cell.deleteConfirmation()) {
    confirm->addTargetActionForControlEvents(this, sel_registerName("deleteConfirmationTapped:"),
                                             UIControlEventTouchUpInside);
  }
}

void UITableView::setEditingAnimated(bool editing, bool /*animated*/) {
  Strong<NSObject> protector = shared_from_this();
  _editing = editing;
  // Both entering and leaving editing hide an open confirmation; it is cleared first because
  // updateEditingControls reads it.
  _confirming.reset();
  for (auto& [key, cell] : std::map(_visibleCells)) {
    updateEditingControls(*cell, key);
  }
}

bool UITableView::swipeRowAtIndexPath(const Ref<NSIndexPath>& indexPath, std::string* error) {
  Strong<UITableViewCell> cell = cellForRowAtIndexPath(indexPath);
  auto fail = [error](const char* why) {
    if (error != nullptr) {
      *error = why;
    }
    return false;
  };
  if (!cell) {
    return fail("the row is not on screen");
  }
  if (_editing) {
    return fail("the table is in editing mode");
  }
  std::optional<RowKey> previous = _confirming;
  RowKey key{indexPath->section(), indexPath->row()};
  // _confirming moves to the new row before either cell is updated, so the old row's update hides
  // its button and the new row's shows one if the data source allows. An old row off screen has no
  // cell to update.
  _confirming = key;
  if (previous && *previous != key) {
    if (auto it = _visibleCells.find(*previous); it != _visibleCells.end()) {
      updateEditingControls(*it->second, *previous);
    }
  }
  updateEditingControls(*cell, key);
  if (_confirming != key) {
    return fail("the row cannot be deleted");
  }
  return true;
}

bool UITableView::tapDeleteControlAtIndexPath(const Ref<NSIndexPath>& indexPath,
                                              std::string* error) {
  Strong<UITableViewCell> cell = cellForRowAtIndexPath(indexPath);
  if (!cell || cell->deleteControl() == nullptr) {
    if (error != nullptr) {
      *error = "the row has no delete control";
    }
    return false;
  }
  RowKey key{indexPath->section(), indexPath->row()};
  // With row 2 confirming, a tap on row 2 leaves none; a tap on row 3 hides row 2's confirmation
  // and asks for row 3's.
  std::optional<RowKey> previous = _confirming;
  // The control toggles the confirmation.
  _confirming = previous == key ? std::nullopt : std::optional<RowKey>(key);
  if (previous && *previous != key) {
    if (auto it = _visibleCells.find(*previous); it != _visibleCells.end()) {
      updateEditingControls(*it->second, *previous);
    }
  }
  updateEditingControls(*cell, key);
  return true;
}

bool UITableView::confirmDeletionAtIndexPath(const Ref<NSIndexPath>& indexPath,
                                             std::string* error) {
  Strong<UITableViewCell> cell = cellForRowAtIndexPath(indexPath);
  if (!cell || cell->deleteConfirmation() == nullptr) {
    if (error != nullptr) {
      *error = "the row shows no delete confirmation";
    }
    return false;
  }
  Strong<NSObject> protector = shared_from_this();
  // The confirmation is hidden before the commit, as the data source may reload the table and
  // recycle this cell.
  _confirming.reset();
  updateEditingControls(*cell, {indexPath->section(), indexPath->row()});
  if (_dataSource != nullptr) {
    _dataSource->tableViewCommitEditingStyleForRowAtIndexPath(
        this, UITableViewCellEditingStyleDelete, indexPath);
  }
  return true;
}

namespace {
// The row of the cell that holds a control.
Ref<NSIndexPath> rowOfControl(id sender) {
  // Climbs from the control to the nearest enclosing cell; the path is null if the table no longer
  // shows that cell.
  for (auto* v = objectCast<UIView>(sender); v != nullptr; v = v->superview()) {
    if (auto* cell = objectCast<UITableViewCell>(v)) {
      return cell->indexPath();
    }
  }
  return nullptr;
}
} // namespace

void UITableView::deleteControlTapped(id sender) {
  tapDeleteControlAtIndexPath(rowOfControl(sender), nullptr);
}

void UITableView::deleteConfirmationTapped(id sender) {
  confirmDeletionAtIndexPath(rowOfControl(sender), nullptr);
}

void UITableView::selectRowAtIndexPathByUser(const Ref<NSIndexPath>& indexPath) {
  if (_editing || indexPath == nullptr ||
      indexPath->row() >= numberOfRowsInSection(indexPath->section()) || indexPath->row() < 0) {
    return;
  }
  Strong<NSObject> protector = shared_from_this();
  RowKey key{indexPath->section(), indexPath->row()};
  if (_selected && *_selected != key) {
    if (auto it = _visibleCells.find(*_selected); it != _visibleCells.end()) {
      it->second->setSelected(false);
    }
  }
  _selected = key;
  if (auto it = _visibleCells.find(key); it != _visibleCells.end()) {
    it->second->setSelected(true);
  }
  // Told last, so the delegate sees the new selection; choosing the same row again tells it again.
  if (_delegate != nullptr) {
    _delegate->tableViewDidSelectRowAtIndexPath(this, indexPath);
  }
}

void UITableView::touchesBegan(CGPoint point) {
  Ref<NSIndexPath> path = indexPathForRowAtPoint(point);
  _touchedRow.reset();
  if (path != nullptr) {
    _touchedRow = RowKey{path->section(), path->row()};
  }
}

// Leaving the row cancels the tap for good: coming back does not set _touchedRow again.
void UITableView::touchesMoved(CGPoint point) {
  Ref<NSIndexPath> path = indexPathForRowAtPoint(point);
  if (path == nullptr || _touchedRow != RowKey{path->section(), path->row()}) {
    _touchedRow.reset();
  }
}

void UITableView::touchesEnded(CGPoint point) {
  std::optional<RowKey> touched = _touchedRow;
  _touchedRow.reset();
  Ref<NSIndexPath> path = indexPathForRowAtPoint(point);
  if (!touched || path == nullptr || *touched != RowKey{path->section(), path->row()}) {
    return;
  }
  // A tap away from a showing delete confirmation only hides it.
  if (_confirming) {
    // The key is copied since _confirming must be empty before the update, which otherwise could
    // keep the button.
    RowKey shown = *_confirming;
    _confirming.reset();
    if (auto it = _visibleCells.find(shown); it != _visibleCells.end()) {
      updateEditingControls(*it->second, shown);
    }
    return;
  }
  selectRowAtIndexPathByUser(path);
}

void UITableView::touchesCancelled() {
  _touchedRow.reset();
}
