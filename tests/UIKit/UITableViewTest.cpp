/*
 * Drives a table view through one object that serves as both data source and delegate, then checks
 * which rows have cells, how cells are reused, where headers lie, and how editing and selection
 * behave. The table reads its row counts and permissions from that object, and the calls it makes
 * back are recorded there for the assertions. The fixture puts the table in the window and lays it
 * out before a test asks anything. Some tests call the table directly, others play event scripts
 * that name rows in the "section.row" form the cells show.
 */
#include "simulator/UIScrollViewTestApi.h"
#include "support/UIKitTestSupport.h"

#include "UIKit/UIButton.h"
#include "UIKit/UILabel.h"
#include "UIKit/UITableView.h"
#include "UIKit/UITableViewCell.h"
#include "UIKit/UITableViewDataSource.h"
#include "UIKit/UITableViewDelegate.h"
#include "UIKit/internal/UITableViewCellEditControl.h"

#include <fmt/format.h>
#include <set>

namespace {

// Sections of numbered rows; rows in `deletable` may be deleted.
class Rows : public UITableViewDataSource, public UITableViewDelegate {
public:
  explicit Rows(std::vector<int> counts, std::vector<const char*> titles = {})
      : counts(std::move(counts)), titles(std::move(titles)) {}

  int numberOfSectionsInTableView(UITableView*) override { return static_cast<int>(counts.size()); }
  Ref<NSString> tableViewTitleForHeaderInSection(UITableView*, int section) override {
    auto s = static_cast<std::size_t>(section);
    // A section past the end of `titles` and one with a null entry both yield null, which the
    // table treats as no header: with {nullptr, "Second"} only section 1 gets one.
    return s < titles.size() && titles[s] != nullptr ? Ref<NSString>(titles[s]) : nullptr;
  }
  int tableViewNumberOfRowsInSection(UITableView*, int section) override {
    return counts[static_cast<std::size_t>(section)];
  }
  std::shared_ptr<UITableViewCell>
  tableViewCellForRowAtIndexPath(UITableView* table, const Ref<NSIndexPath>& path) override {
    // Counts requests, also those answered with a reused cell; `made` grows only when a new cell
    // is built.
    ++asked;
    std::shared_ptr<UITableViewCell> cell = table->dequeueReusableCellWithIdentifier("Cell");
    if (!cell) {
      cell = std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, "Cell");
      made.insert(cell.get());
    }
    // The text is set on each request because a dequeued cell was last used for some other row.
    cell->textLabel()->setText(fmt::format("{}.{}", path->section(), path->row()));
    return cell;
  }
  bool tableViewCanEditRowAtIndexPath(UITableView* table, const Ref<NSIndexPath>& path) override {
    // The cell is on screen when the table asks.
    EXPECT_NE(table->cellForRowAtIndexPath(path), nullptr);
    return deletable.count({path->section(), path->row()}) != 0;
  }
  void tableViewCommitEditingStyleForRowAtIndexPath(UITableView* table, int style,
                                                    const Ref<NSIndexPath>& path) override {
    // The path is read and the count lowered before the reload, which asks for the counts again
    // and drops the cell behind this call. A deletion of row 1 in section 0 is recorded as "1
    // 0.1", with the style first.
    committed.push_back(fmt::format("{} {}.{}", style, path->section(), path->row()));
    counts[static_cast<std::size_t>(path->section())] -= 1;
    table->reloadData(); // drops the cell whose control is firing
  }
  void tableViewDidSelectRowAtIndexPath(UITableView*, const Ref<NSIndexPath>& path) override {
    selected.push_back(fmt::format("{}.{}", path->section(), path->row()));
  }

  std::vector<int> counts;
  std::vector<const char*> titles;
  // Holds {section, row} positions, not identities. A deletion leaves the set as it is, so the row
  // that moves up into a listed position becomes deletable in turn.
  std::set<std::pair<int, int>> deletable;
  int asked = 0;
  std::set<const UITableViewCell*> made;
  std::vector<std::string> committed, selected;
};

class UITableViewTest : public UIKitTest {
protected:
  // The table gets plain addresses of `rows`, so that object has to stay alive while the table is
  // in use. The layout pass runs here, so tests can ask for cells as soon as this returns.
  std::shared_ptr<UITableView> addTable(Rows& rows, CGRect frame = CGRectMake(0, 60, 320, 400)) {
    auto table = std::make_shared<UITableView>(frame, UITableViewStylePlain);
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    window->addSubview(table);
    window->layoutIfNeeded();
    return table;
  }
  static std::vector<std::string> visible(const UITableView& table) {
    std::vector<std::string> out;
    for (const Ref<NSIndexPath>& p : table.indexPathsForVisibleRows()) {
      out.push_back(fmt::format("{}.{}", p->section(), p->row()));
    }
    return out;
  }
};

// Takes the section first, the reverse of indexPathForRowInSection, so path(0, 20) is row 20 of
// section 0.
Ref<NSIndexPath> path(int section, int row) {
  return NSIndexPath::indexPathForRowInSection(row, section);
}

// Headers 22 points, rows 44: a 100-point-high table over sections "A" (3 rows) and "B" (5).
// Section A: header 0-22, rows at 22, 66, 110. Section B: header 154-176, rows from 176.
TEST_F(UITableViewTest, OnlyRowsInsideTheFrameHaveCells) {
  // Each case is a window of 100 points starting at the offset. At 22 it covers 22-122 and touches
  // the rows at 22, 66 and 110. At -50 an unclamped window would end at 50 and reach row 0.0
  // alone, so finding 0.1 as well shows the offset was held at 0.
  struct Case {
    CGFloat offset;
    std::vector<std::string> rows;
  } cases[] = {
      {0, {"0.0", "0.1"}}, // row 0.2 starts exactly at the bottom
      {22, {"0.0", "0.1", "0.2"}},
      {66, {"0.1", "0.2"}},           // row 0.0 ends exactly at the top: gone
      {110, {"0.2", "1.0"}},          // the B header lies between
      {10000, {"1.2", "1.3", "1.4"}}, // clamped to the end: 374 - 100
      {-50, {"0.0", "0.1"}},
  };
  Rows rows({3, 5}, {"A", "B"});
  auto table = addTable(rows, CGRectMake(0, 0, 320, 100));
  // 22 + 132 + 22 + 220 = 396, which makes 296 the furthest offset for a 100-point frame; row 1.2,
  // at 264-308, is still partly inside there.
  EXPECT_EQ(table->contentSize().height, 22 + 3 * 44 + 22 + 5 * 44);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    // No layout call follows, so the table has to bring its cells up to date by the time they are
    // queried.
    table->setContentOffset({0, c.offset});
    EXPECT_EQ(visible(*table), c.rows);
    for (const Ref<NSIndexPath>& p : table->indexPathsForVisibleRows()) {
      auto cell = table->cellForRowAtIndexPath(p);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath(p));
      EXPECT_TRUE(cell->indexPath()->isEqual(p.get()));
    }
  }
}

TEST_F(UITableViewTest, NothingForARowOffScreen) {
  Rows rows({50});
  auto table = addTable(rows);
  EXPECT_NE(table->cellForRowAtIndexPath(path(0, 0)), nullptr);
  EXPECT_EQ(table->cellForRowAtIndexPath(path(0, 20)), nullptr);
  // A section that does not exist and a null path both give null, just as a row off screen does.
  EXPECT_EQ(table->cellForRowAtIndexPath(path(3, 0)), nullptr);
  EXPECT_EQ(table->cellForRowAtIndexPath(nullptr), nullptr);
  // 44 * 20 = 880 is exactly where row 20 starts, while row 0 ended at 44.
  UIScrollViewTestApi(*table).scrollBy(44 * 20);
  EXPECT_EQ(table->cellForRowAtIndexPath(path(0, 0)), nullptr);
  EXPECT_NE(table->cellForRowAtIndexPath(path(0, 20)), nullptr);
}

TEST_F(UITableViewTest, CellsThatLeaveTheScreenAreReused) {
  Rows rows({500});
  auto table = addTable(rows);
  std::size_t onScreen = table->indexPathsForVisibleRows().size();
  EXPECT_EQ(onScreen, 10u); // 400 / 44, the last one partly
  // A step of 37 is shorter than a row, so at most one row enters at a time. The total of 3700
  // points stays well inside the 22000-point content. A 400-point window can touch 11 rows, for
  // example rows 0 to 10 at 43-443, hence the allowance of one extra cell.
  for (int i = 0; i < 100; ++i) {
    UIScrollViewTestApi(*table).scrollBy(37);
  }
  // No more cells were ever made than fit on screen at once, plus the one entering.
  EXPECT_LE(rows.made.size(), onScreen + 1);
  // A dequeued cell comes back cleared.
  table->cellForRowAtIndexPath(table->indexPathsForVisibleRows().front())->setSelected(true);
  // 1000 points is more than the 400-point frame, so the selected cell leaves the screen and the
  // same rows must be filled again from reused cells.
  UIScrollViewTestApi(*table).scrollBy(-1000);
  UIScrollViewTestApi(*table).scrollBy(1000);
  for (const Ref<NSIndexPath>& p : table->indexPathsForVisibleRows()) {
    EXPECT_FALSE(table->cellForRowAtIndexPath(p)->isSelected());
  }
}

TEST_F(UITableViewTest, ReloadingAHugeListAsksOnlyForTheVisibleRows) {
  Rows rows({100000, 100000}, {"One", "Two"});
  auto table = addTable(rows);
  // addTable has already made the table ask for cells; clearing the counter leaves only the
  // requests of the reload.
  rows.asked = 0;
  table->reloadData();
  EXPECT_EQ(rows.asked, 9); // below the 22-point header, 378 points: 9 rows
  // Section 0 ends at 22 + 4400000, so ten points of its last row are still inside the frame.
  table->setContentOffset({0, 22 + 100000 * 44.0 - 10});
  EXPECT_EQ(visible(*table).front(), "0.99999");
  // The point is in content coordinates: past section 1's 22-point header and one point into its
  // first row.
  EXPECT_EQ(table->indexPathForRowAtPoint({5, 22 + 100000 * 44.0 + 22 + 1})->row(), 0);
}

TEST_F(UITableViewTest, SectionHeadersOnlyForSectionsWithATitle) {
  Rows rows({2, 2}, {nullptr, "Second"});
  auto table = addTable(rows);
  EXPECT_EQ(table->rectForHeaderInSection(0).size.height, 0);
  // Section 0 has no header, so its two rows fill 0-88, this header takes 88-110, and row 1.0
  // starts at 110.
  EXPECT_EQ(table->rectForHeaderInSection(1), CGRectMake(0, 88, 320, 22));
  EXPECT_EQ(table->rectForRowAtIndexPath(path(1, 0)).origin.y, 110);
  EXPECT_EQ(table->titleForHeaderInSection(0), nullptr);
  EXPECT_EQ(table->titleForHeaderInSection(1)->string(), "Second");
}

TEST_F(UITableViewTest, DeleteControlsOnlyWhereTheDataSourceAllows) {
  Rows rows({6});
  rows.deletable = {{0, 1}, {0, 4}};
  auto table = addTable(rows);
  table->setEditingAnimated(true, true);
  window->layoutIfNeeded();
  ScriptResult result = runScript("delete 0.1\n");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(rows.committed, (std::vector<std::string>{"1 0.1"}));
  EXPECT_EQ(rows.counts[0], 5);

  // After the reload the remaining five rows are numbered afresh, but the deletable positions are
  // still 1 and 4, so row 0.2 has no control.
  result = runScript("delete 0.2\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "events:1: the row \"0.2\" has no delete control\n");
  EXPECT_EQ(rows.committed.size(), 1u);
}

// In editing mode a row that may be deleted moves right for its control and drops its
// accessory; one that may not keeps its place, its accessory, and gets no control.
TEST_F(UITableViewTest, RowsThatCannotBeDeletedKeepTheirPlaceWhileEditing) {
  Rows rows({2});
  rows.deletable = {{0, 1}};
  auto table = addTable(rows);
  for (int row : {0, 1}) {
    table->cellForRowAtIndexPath(path(0, row))->setAccessoryType(UITableViewCellAccessoryCheckmark);
  }
  window->layoutIfNeeded();
  // A label's frame is relative to its superview, not to the table, so the one from row 0 can
  // serve as the reference for row 1 too.
  CGRect resting = table->cellForRowAtIndexPath(path(0, 0))->textLabel()->frame();
  table->setEditingAnimated(true, true);
  window->layoutIfNeeded();
  struct Case {
    int row;
    bool moves;
  } cases[] = {{0, false}, {1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    auto cell = table->cellForRowAtIndexPath(path(0, c.row));
    bool control = std::any_of(cell->subviews().begin(), cell->subviews().end(), [](auto& v) {
      return dynamic_cast<UITableViewCellEditControl*>(v.get()) != nullptr;
    });
    EXPECT_EQ(control, c.moves);
    EXPECT_EQ(cell->textLabel()->frame() == resting, !c.moves);
    EXPECT_EQ(cell->textLabel()->frame().origin.x > resting.origin.x, c.moves);
  }
}

// A plain table's section header stays at the top while its section scrolls under it, in
// front of the rows, and the next section's header pushes it up and out.
TEST_F(UITableViewTest, SectionHeadersStayPinnedWhileTheirSectionScrolls) {
  Rows rows({20, 20}, {"First", "Second"});
  auto table = addTable(rows);
  // Finds a header as the direct subview whose first child is a label with the section's title.
  // Cells do not match, since their labels read like "0.3".
  auto headerOf = [&](int section) -> UIView* {
    for (const auto& subview : table->subviews()) {
      auto* label = dynamic_cast<UILabel*>(
          subview->subviews().empty() ? nullptr : subview->subviews().front().get());
      if (label != nullptr && label->text() == rows.titles[static_cast<std::size_t>(section)]) {
        return subview.get();
      }
    }
    return nullptr;
  };
  // Section 0: header 0-22, rows 22-902; section 1: header at 902.
  struct Case {
    // Offsets and header positions are content coordinates, so a pinned header's y equals the
    // offset. At 890 it would cover 890-912 and overlap the next header at 902, so it is pushed up
    // to 902 - 22 = 880. At 870 it ends at 892 and stays pinned.
    CGFloat offset;
    CGFloat first, second; // header y; -1: not shown
  } cases[] = {{0, 0, -1}, {300, 300, -1}, {870, 870, 902}, {890, 880, 902}, {1200, -1, 1200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    table->setContentOffset({0, c.offset});
    for (auto [section, y] : {std::pair{0, c.first}, std::pair{1, c.second}}) {
      UIView* header = headerOf(section);
      ASSERT_EQ(header != nullptr, y >= 0) << "section " << section;
      if (header != nullptr) {
        EXPECT_EQ(header->frame(), CGRectMake(0, y, 320, 22)) << "section " << section;
      }
    }
    // The headers are in front of every row.
    auto last = table->subviews().end() - 1;
    // Later subviews lie in front of earlier ones, so the last one must not be a cell.
    EXPECT_EQ(dynamic_cast<UITableViewCell*>(last->get()), nullptr);
  }
}

TEST_F(UITableViewTest, SwipeToDeleteOutsideEditingMode) {
  Rows rows({4});
  rows.deletable = {{0, 2}};
  auto table = addTable(rows);
  EXPECT_EQ(runScript("delete 0.2\n").status, 1); // no delete control when not editing
  // The swipe gives this one row a delete control, so the command that failed just above now
  // succeeds.
  ScriptResult result = runScript("swipe 0.2\ndelete 0.2\n");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(rows.committed, (std::vector<std::string>{"1 0.2"}));
  // Here the swipe itself is refused. Each runScript call counts its lines from 1, hence
  // "events:1".
  result = runScript("swipe 0.1\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "events:1: swipe \"0.1\": the row cannot be deleted\n");
}

TEST_F(UITableViewTest, TapSelectsTheRowExceptWhileEditing) {
  Rows rows({5});
  auto table = addTable(rows);
  EXPECT_EQ(runScript("tap 0.3\ntap 0.1\n").status, 0);
  EXPECT_EQ(rows.selected, (std::vector<std::string>{"0.3", "0.1"}));
  EXPECT_TRUE(table->cellForRowAtIndexPath(path(0, 1))->isSelected());
  EXPECT_FALSE(table->cellForRowAtIndexPath(path(0, 3))->isSelected());
  table->setEditing(true);
  // The tap still counts as a successful event while editing, but the delegate is not told, so the
  // list stays at two entries.
  EXPECT_EQ(runScript("tap 0.2\n").status, 0);
  EXPECT_EQ(rows.selected.size(), 2u);
}

TEST_F(UITableViewTest, AccessoryViewShowsInPlaceOfTheType) {
  Rows rows({1});
  auto table = addTable(rows);
  auto cell = table->cellForRowAtIndexPath(path(0, 0));
  cell->setAccessoryType(UITableViewCellAccessoryCheckmark);
  auto button = UIButton::buttonWithType(UIButtonTypeDetailDisclosure);
  cell->setAccessoryView(button);
  window->layoutIfNeeded();
  EXPECT_EQ(cell->accessoryType(), UITableViewCellAccessoryCheckmark); // still recorded
  EXPECT_EQ(button->superview(), cell.get());
  // The button's right edge keeps a 10-point margin inside the 320-point cell, and the label has
  // to end before the button begins.
  EXPECT_EQ(button->frame().origin.x + button->frame().size.width, 320 - 10);
  EXPECT_LE(cell->textLabel()->frame().origin.x + cell->textLabel()->frame().size.width,
            button->frame().origin.x);
  // A reused cell given no view loses the old one.
  cell->setAccessoryView(nullptr);
  EXPECT_EQ(button->superview(), nullptr);
}

TEST(NSIndexPath, EqualByValueAndNothingEqualsNothing) {
  EXPECT_TRUE(path(1, 2)->isEqual(path(1, 2).get()));
  EXPECT_FALSE(path(1, 2)->isEqual(path(2, 1).get()));
  EXPECT_FALSE(path(0, 0)->isEqual(nullptr));
  // Calling through an empty Ref answers false, as a message to nil does in Objective-C, even when
  // the argument is nothing as well.
  Ref<NSIndexPath> none;
  EXPECT_FALSE(none->isEqual(path(0, 0).get()));
  EXPECT_FALSE(none->isEqual(none.get()));
}

} // namespace
