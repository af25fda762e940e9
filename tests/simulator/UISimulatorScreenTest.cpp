/*
 * Drives a UISimulatorScreen as a window would, with pointer, key and text events in window
 * pixels, and checks what reaches the UIKit views. The fixture places a slider above a table and
 * records row selections, alert clicks, slider actions and control runs, so each test can show
 * both what happened and what did not. The screen measures 640 by 960 pixels for 320 by 480
 * points, hence two pixels to a point in all coordinates, and the control strip lies below it. The
 * last tests feed scripts through a pipe, where each readScript call takes in what has arrived.
 */
#include "support/UIKitTestSupport.h"

#include "UIKit/UIAlertView.h"
#include "UIKit/UIAlertViewDelegate.h"
#include "UIKit/UILabel.h"
#include "UIKit/UISlider.h"
#include "UIKit/UITableView.h"
#include "UIKit/UITableViewCell.h"
#include "UIKit/UITableViewDataSource.h"
#include "UIKit/UITableViewDelegate.h"
#include "UIKit/UITextField.h"
#include "UIKit/internal/UITableViewCellDeleteConfirmationControl.h"
#include "simulator/UISimulatorScreen.h"

#include <fmt/format.h>
#include <unistd.h>

namespace {

// Rows "0" to "count - 1", every one deletable.
class Rows : public UITableViewDataSource, public UITableViewDelegate {
public:
  // At 44 points a row, 30 rows make 1320 points in a 380-point table, which leaves ample room for
  // the 100-point scroll tested below.
  int tableViewNumberOfRowsInSection(UITableView*, int) override { return 30; }
  std::shared_ptr<UITableViewCell>
  tableViewCellForRowAtIndexPath(UITableView* table, const Ref<NSIndexPath>& path) override {
    std::shared_ptr<UITableViewCell> cell = table->dequeueReusableCellWithIdentifier("Cell");
    if (!cell) {
      cell = std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, "Cell");
    }
    // The text is set on reused cells as well, because a recycled cell still shows the number of
    // its former row.
    cell->textLabel()->setText(std::to_string(path->row()));
    return cell;
  }
  void tableViewDidSelectRowAtIndexPath(UITableView*, const Ref<NSIndexPath>& path) override {
    selected.push_back(path->row());
  }
  std::vector<int> selected;
};

class Clicks : public UIAlertViewDelegate {
public:
  void alertViewClickedButtonAtIndex(UIAlertView*, int index) override { clicked.push_back(index); }
  std::vector<int> clicked;
};

// The control is added before any test exists, so its counter lives outside the fixture and SetUp
// sets it back to zero.
int controlRuns = 0;
// One control for the whole program: the strip is made from every control added so far.
const bool kControlAdded = [] {
  UISimulatorScreen::addControl("Post Test Banner", 'B', [] { ++controlRuns; });
  return true;
}();

// The table fills the screen below a 100-point slider strip: rows start at y = 100 points.
class UISimulatorScreenTest : public UIKitTest {
protected:
  // One test also calls this again for each of its rows, so it builds a new table and slider and
  // clears all that was recorded.
  void SetUp() override {
    UIKitTest::SetUp();
    table = std::make_shared<UITableView>(CGRectMake(0, 100, 320, 380), UITableViewStylePlain);
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    window->addSubview(table);
    slider = std::make_shared<UISlider>(CGRectMake(20, 40, 280, 23));
    slider->addTargetActionForControlEvents(&recorder, sel_registerName("withSender:"),
                                            UIControlEventValueChanged);
    window->addSubview(slider);
    // The rows must be laid out before a touch can find them.
    window->layoutIfNeeded();
    rows.selected.clear();
    recorder.actions.clear();
    recorder.senders.clear();
    controlRuns = 0;
  }

  // A drag through window pixels: down at the first point, moves, up at the last.
  void drag(const std::vector<CGPoint>& points) {
    screen.pointerDown(static_cast<int>(points.front().x), static_cast<int>(points.front().y));
    // The first point was used by the press, and the last is given to both a move and the release.
    // A tap written as two equal points is therefore a press, a move of no distance and a release.
    for (std::size_t i = 1; i < points.size(); ++i) {
      screen.pointerMoved(static_cast<int>(points[i].x), static_cast<int>(points[i].y));
    }
    screen.pointerUp(static_cast<int>(points.back().x), static_cast<int>(points.back().y));
  }

  bool confirming(int row) const {
    auto cell = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(row, 0));
    // A row without a cell on screen yields an empty list and so counts as not confirming.
    for (const auto& view : cell ? cell->subviews() : std::vector<std::shared_ptr<UIView>>{}) {
      if (dynamic_cast<UITableViewCellDeleteConfirmationControl*>(view.get()) != nullptr) {
        return true;
      }
    }
    return false;
  }

  std::shared_ptr<UIAlertView> showPrompt() {
    // "Cancel" becomes button 0 and "OK" button 1, the indexes the typing and escape tests expect
    // in clicks.
    auto alert = std::make_shared<UIAlertView>("Name", "", &clicks, "Cancel",
                                               std::vector<std::string>{"OK"});
    alert->setAlertViewStyle(UIAlertViewStylePlainTextInput);
    alert->show();
    window->layoutIfNeeded();
    return alert;
  }

  Rows rows;
  Clicks clicks;
  ActionRecorder recorder;
  std::shared_ptr<UITableView> table;
  std::shared_ptr<UISlider> slider;
  // The second argument is the descriptor a script is read from; -1 means there is none.
  UISimulatorScreen screen{"Test", -1, 0};
};

TEST_F(UISimulatorScreenTest, DragsOnTheTableTapScrollOrSwipe) {
  // Row 2 spans y = 188 to 232 points, so 420 pixels is inside it.
  struct Case {
    const char* name;
    std::vector<CGPoint> pixels;
    std::vector<int> selected;
    CGFloat offset;
    bool swiped;
  };
  // In the scroll row the pointer goes from 420 to 220, which is 200 pixels and thus an offset of
  // 100 points. The wiggle strays 6 pixels, or 3 points, and returns. In the last row the first
  // move is 20 pixels across and 4 down, so it counts as sideways.
  const Case cases[] = {
      {"tap", {{100, 420}, {100, 420}}, {2}, 0, false},
      {"a wiggle within the slop is still a tap",
       {{100, 420}, {106, 426}, {100, 420}},
       {2},
       0,
       false},
      {"a drag up scrolls by its length", {{100, 420}, {100, 400}, {100, 220}}, {}, 100, false},
      {"a drag down at the top stays at the top", {{100, 420}, {100, 600}}, {}, 0, false},
      {"a drag sideways swipes the row", {{500, 420}, {480, 424}, {100, 430}}, {}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A scroll or an open delete confirmation from the previous row would change where this drag
    // lands.
    SetUp();
    drag(c.pixels);
    EXPECT_EQ(rows.selected, c.selected);
    EXPECT_EQ(table->contentOffset().y, c.offset);
    EXPECT_EQ(confirming(2), c.swiped);
    EXPECT_TRUE(recorder.actions.empty()) << "the slider was not touched";
  }
}

TEST_F(UISimulatorScreenTest, DraggingTheSliderMovesItsThumbAndFiresValueChanged) {
  // The thumb position is relative to the slider, whose left edge is at 20 points. Doubled, it
  // gives pixels, and y = 103 pixels is 51.5 points, the middle of a slider spanning 40 to 63.
  CGFloat thumb = 20 + slider->thumbCenterXForValue(0);
  // The drag ends at y = 300 pixels, which is 150 points and over the table, yet the slider keeps
  // the touch it received at the press.
  drag({{thumb * 2, 103}, {thumb * 2 + 200, 103}, {600, 130}, {640, 300}});
  EXPECT_EQ(slider->value(), 1.0f);
  EXPECT_FALSE(recorder.actions.empty());
  EXPECT_EQ(recorder.senders.back(), slider.get());
  EXPECT_EQ(table->contentOffset().y, 0) << "a drag from the slider never scrolls";
}

TEST_F(UISimulatorScreenTest, TypingGoesToTheFrontAlertsField) {
  auto alert = showPrompt();
  UITextField* field = alert->textFieldAtIndex(0);
  screen.textInput("Zoë");
  screen.textInput("s");
  EXPECT_EQ(field->text(), "Zoës");
  screen.keyPressed(UISimulatorScreen::Key::Backspace);
  screen.keyPressed(UISimulatorScreen::Key::Backspace); // a two-byte character goes whole
  EXPECT_EQ(field->text(), "Zo");
  screen.letterPressed('b');
  EXPECT_EQ(controlRuns, 0) << "a letter typed into a field is not a control's key";
  screen.keyPressed(UISimulatorScreen::Key::Return);
  // Return presses "OK", which is button 1, and closes the alert.
  EXPECT_EQ(clicks.clicked, std::vector<int>{1});
  EXPECT_FALSE(alert->isVisible());
}

TEST_F(UISimulatorScreenTest, EscapeCancelsAndKeysWithoutAnAlertDoNothingToTheScreen) {
  // With no alert showing, these three inputs have nowhere to go and must pass without effect.
  screen.keyPressed(UISimulatorScreen::Key::Return);
  screen.keyPressed(UISimulatorScreen::Key::Backspace);
  screen.textInput("x");
  auto alert = showPrompt();
  screen.keyPressed(UISimulatorScreen::Key::Escape);
  EXPECT_EQ(clicks.clicked, std::vector<int>{0});
  EXPECT_FALSE(alert->isVisible());
}

TEST_F(UISimulatorScreenTest, TheStripBelowTheScreenRunsItsControls) {
  EXPECT_EQ(screen.pixelWidth(), 640);
  // The strip height is given in points, so it is doubled like the 480 points of the screen that
  // make 960 pixels.
  EXPECT_EQ(screen.pixelHeight(), 960 + 2 * UISimulatorScreen::kStripHeight);
  ImageBitmap picture = screen.picture();
  EXPECT_EQ(picture.width, 640u);
  EXPECT_EQ(picture.height, static_cast<std::uint32_t>(screen.pixelHeight()));

  screen.letterPressed('B');
  EXPECT_EQ(controlRuns, 1);
  screen.letterPressed('c');
  EXPECT_EQ(controlRuns, 1);
  // The screen ends at 960, so 975 is 15 pixels into the strip.
  drag({{20, 975}, {20, 975}}); // on the button
  EXPECT_EQ(controlRuns, 2);
  drag({{630, 975}, {630, 975}}); // beside it
  EXPECT_EQ(controlRuns, 2);
  // The press decides who owns the drag. The release at (100, 420) is over row 2, but the control
  // still runs and no row is selected.
  drag({{20, 975}, {100, 420}}); // from the strip up onto the table: no touch there
  EXPECT_EQ(controlRuns, 3);
  EXPECT_TRUE(rows.selected.empty());
}

TEST_F(UISimulatorScreenTest, AStreamedScriptRunsLineByLineAndStopsAtTheFirstFailure) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  UISimulatorScreen streamed("Test", fds[0], 0);
  // Each call writes one piece of text and reads it once, which lets a test split a line between
  // two reads. The ASSERT leaves only this lambda when it fails, not the test.
  auto send = [&](const std::string& text) {
    ASSERT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    streamed.readScript();
  };
  testing::internal::CaptureStderr();
  send("tap \"3\"\ntap"); // the second line is not whole yet
  EXPECT_EQ(rows.selected, std::vector<int>{3});
  send(" \"4\"\nscroll x\ntap \"5\"\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "events:3: scroll: DY must be a number, not \"x\"\n");
  EXPECT_EQ(rows.selected, (std::vector<int>{3, 4}));
  EXPECT_EQ(streamed.status(), 1);
  // A descriptor of -1 shows that the script is over and nothing more is to be read.
  EXPECT_EQ(streamed.scriptDescriptor(), -1);
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST_F(UISimulatorScreenTest, TheEndOfAStreamedScriptRunsItsLastLineAndKeepsTheWindow) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  UISimulatorScreen streamed("Test", fds[0], 0);
  ASSERT_EQ(::write(fds[1], "tap \"6\"", 7), 7);
  ::close(fds[1]);
  // This read gets all 7 bytes but no newline, so the line may still grow and is held back. Only
  // the end of the stream proves it complete.
  streamed.readScript();
  EXPECT_TRUE(rows.selected.empty());
  streamed.readScript(); // the end
  EXPECT_EQ(rows.selected, std::vector<int>{6});
  EXPECT_EQ(streamed.status(), 0);
  EXPECT_EQ(streamed.scriptDescriptor(), -1);
  ::close(fds[0]);
}

} // namespace
