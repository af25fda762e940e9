/*
 * Shows action sheets and alerts in the fixture's window and answers them with short scripts of
 * taps and typing. Answers is the delegate that turns callbacks into strings, so a test compares
 * the whole list and a missing or repeated call fails. Where a dialog is put up in an inner block,
 * the test's own pointer is gone before the script runs, so being on screen has to keep the dialog
 * alive. The last test measures an alert's layout and needs no script.
 */
#include "support/UIKitTestSupport.h"

#include "UIKit/UIActionSheet.h"
#include "UIKit/UIActionSheetDelegate.h"
#include "UIKit/UIAlertView.h"
#include "UIKit/UIAlertViewDelegate.h"
#include "UIKit/UIButton.h"
#include "UIKit/UILabel.h"
#include "UIKit/UITextField.h"

#include <fmt/format.h>

namespace {

struct Answers : UIActionSheetDelegate, UIAlertViewDelegate {
  void actionSheetClickedButtonAtIndex(UIActionSheet* sheet, int index) override {
    // Told while the sheet is still on screen; it goes away afterwards.
    answers.push_back(fmt::format("sheet {} {} {}", sheet->tag(), index, sheet->isVisible()));
  }
  // The field is read during the callback, so the recorded text is what the alert holds at the
  // moment of the answer.
  void alertViewClickedButtonAtIndex(UIAlertView* alert, int index) override {
    UITextField* field = alert->textFieldAtIndex(0);
    answers.push_back(fmt::format("alert {} {} [{}]", alert->tag(), index,
                                  field != nullptr ? field->text() : "no field"));
  }
  std::vector<std::string> answers;
};

using UIDialogTest = UIKitTest;

TEST_F(UIDialogTest, SheetButtonsInTheOrderGivenWithCancelLast) {
  struct Case {
    std::string cancel, destructive;
    std::vector<std::string> others, buttons;
    // Index into buttons, or -1 when the sheet has no cancel button: with "Delete", "Keep" and
    // "Cancel" it is 2.
    int cancelIndex;
  } cases[] = {
      {"Cancel", "", {"Create"}, {"Create", "Cancel"}, 1},
      {"Cancel", "", {"Edit", "Rename Theme"}, {"Edit", "Rename Theme", "Cancel"}, 2},
      {"Cancel", "Delete", {"Keep"}, {"Delete", "Keep", "Cancel"}, 2},
      {"", "", {"Only"}, {"Only"}, -1},
  };
  for (const Case& c : cases) {
    UIActionSheet sheet("Title", nullptr, c.cancel, c.destructive, c.others);
    EXPECT_EQ(sheet.buttonTitles(), c.buttons);
    EXPECT_EQ(sheet.cancelButtonIndex(), c.cancelIndex);
  }
}

TEST_F(UIDialogTest, SheetTellsItsDelegateThenGoesAway) {
  Answers delegate;
  auto view = std::make_shared<UIView>(CGRectMake(0, 20, 320, 460));
  window->addSubview(view);
  {
    auto sheet = std::make_shared<UIActionSheet>("Edit Theme", &delegate, "Cancel", "",
                                                 std::vector<std::string>{"Edit", "Rename Theme"});
    sheet->setTag(7);
    sheet->showInView(view);
  }
  // The view and the sheet: the sheet becomes a subview of the window, not of the view it was
  // given. Asserted, because back() below needs a subview to be there.
  ASSERT_EQ(window->subviews().size(), 2u);
  EXPECT_NE(dynamic_cast<UIActionSheet*>(window->subviews().back().get()), nullptr);
  ScriptResult result = runScript("tap \"Rename Theme\"\n");
  EXPECT_EQ(result.status, 0) << result.err;
  // Tag 7, then the button's index: "Edit" is 0, so "Rename Theme" is 1.
  EXPECT_EQ(delegate.answers, (std::vector<std::string>{"sheet 7 1 true"}));
  EXPECT_EQ(window->subviews().size(), 1u);
}

TEST_F(UIDialogTest, AlertWithATextField) {
  Answers delegate;
  {
    auto alert = std::make_shared<UIAlertView>("Enter the Theme Name:", "", &delegate, "Cancel",
                                               std::vector<std::string>{"OK"});
    EXPECT_EQ(alert->textFieldAtIndex(0), nullptr);
    alert->setAlertViewStyle(UIAlertViewStylePlainTextInput);
    ASSERT_NE(alert->textFieldAtIndex(0), nullptr);
    EXPECT_EQ(alert->textFieldAtIndex(0)->text(), "");
    EXPECT_EQ(alert->textFieldAtIndex(1), nullptr);
    // An alert counts Cancel first, which makes "OK" 1; a sheet puts Cancel last.
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "OK");
    alert->setTag(2);
    alert->show();
  }
  // Once C++ has read the literal, the script still has a backslash before each inner quote, and
  // the script's own parser takes those away.
  ScriptResult result = runScript("type \"My \\\"Theme\\\"\"\ntap OK\n");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(delegate.answers, (std::vector<std::string>{"alert 2 1 [My \"Theme\"]"}));
  EXPECT_TRUE(window->subviews().empty());
}

TEST_F(UIDialogTest, AnAlertIsModal) {
  ActionRecorder recorder;
  auto button = UIButton::buttonWithType(UIButtonTypeRoundedRect);
  button->setFrame(CGRectMake(0, 0, 100, 40));
  button->setTitleForState("Behind", UIControlStateNormal);
  button->addTargetActionForControlEvents(&recorder, sel_registerName("plain"),
                                          UIControlEventTouchDown);
  window->addSubview(button);
  Answers delegate;
  std::make_shared<UIAlertView>("Sure?", "", &delegate, "Cancel", std::vector<std::string>{})
      ->show();
  ScriptResult result = runScript("tap Behind\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "events:1: the view that shows \"Behind\" is covered by a UIAlertView\n");
  // A tap at a point names no view, so the script succeeds. The point lies inside the button's 100
  // x 40 frame, so the recorder would have an entry if the touch got past the alert.
  EXPECT_EQ(runScript("tap 5 5\n").status, 0);
  EXPECT_TRUE(recorder.actions.empty());
  EXPECT_EQ(runScript("type x\n").err, "events:1: no alert with a text field is showing\n");
  EXPECT_EQ(runScript("tap Cancel\n").status, 0);
  EXPECT_EQ(delegate.answers, (std::vector<std::string>{"alert 0 0 [no field]"}));
}

// The save confirmation's message was squeezed onto one line at a size too small to read.
TEST_F(UIDialogTest, AMessageTooLongForOneLineGetsTheLinesItNeedsAndTheAlertGrows) {
  struct Case {
    std::string message;
    CGFloat messageHeight;
  } cases[] = {
      {"", 0},
      {"Short.", 24},
      {"\u201cSunrise\u201d could not be saved now.", 24}, // fits: 33 characters, 37 bytes
      {"Are you sure that you want to save changes?", 48},
      {"It is damaged or in a format that can't be read.", 48},
      {std::string(400, 'w'), 6 * 24}, // cut, so the alert stays on the screen
  };
  CGRect screen = UIScreen::mainScreen()->bounds();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto alert = std::make_shared<UIAlertView>("Sunrise", c.message, nullptr, "Cancel",
                                               std::vector<std::string>{"OK"});
    alert->show();
    const UILabel* message = nullptr;
    const UIButton* ok = nullptr;
    // The message label is told from the title label by its text, and ok ends up as the last
    // button in subview order.
    for (const auto& view : alert->subviews()) {
      if (auto* label = dynamic_cast<const UILabel*>(view.get());
          label && label->text() == c.message) {
        message = label;
      } else if (auto* button = dynamic_cast<const UIButton*>(view.get())) {
        ok = button;
      }
    }
    ASSERT_NE(message, nullptr);
    ASSERT_NE(ok, nullptr);
    CGRect m = message->frame(), a = alert->frame();
    EXPECT_EQ(m.size.height, c.messageHeight);
    EXPECT_EQ(m.size.width, a.size.width - 24);
    EXPECT_EQ(ok->frame().origin.y, m.origin.y + m.size.height + 4); // below the message
    EXPECT_EQ(a.size.height, 95 + c.messageHeight);
    EXPECT_EQ(a.origin.y, (screen.size.height - a.size.height) / 2);
    // Taken down before the next case, so that alerts do not pile up in the window.
    alert->removeFromSuperview();
  }
}

} // namespace
