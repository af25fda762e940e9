/*
 * Drives UIButton's target-action dispatch, by scripted touches through runScript and by direct
 * calls on the button. The fixture puts a button in the window and points it at a shared recorder,
 * whose list of fired actions is then compared with the expected one. A second target changes its
 * own sender from inside the action, which pins down what happens to the control and to the
 * touch's remaining events while a call-out is under way.
 */
#include "support/UIKitTestSupport.h"

#include "UIKit/UIButton.h"

namespace {

SEL sel(const char* name) {
  return sel_registerName(name);
}

class UIControlTest : public UIKitTest {
protected:
  // The button covers x 10 to 110 and y 10 to 50, so a case that means to miss it must touch
  // outside that area. The window shares ownership, so the button stays even if the caller drops
  // the result.
  std::shared_ptr<UIButton> addButton(const char* title, UIControlEvents events,
                                      const char* action) {
    auto button = UIButton::buttonWithType(UIButtonTypeRoundedRect);
    button->setFrame(CGRectMake(10, 10, 100, 40));
    button->setTitleForState(title, UIControlStateNormal);
    button->addTargetActionForControlEvents(&recorder, sel(action), events);
    window->addSubview(button);
    return button;
  }
  ActionRecorder recorder;
};

// Which gesture fires which registered event: touch down as the finger lands, touch up
// inside only when it lifts.
TEST_F(UIControlTest, FiresOnTheEventsItRegistered) {
  // One entry in fired stands for one event that matched, in order. A tap is a touch down followed
  // by a touch up inside, so a button registered for both runs its action twice.
  struct Case {
    UIControlEvents events;
    const char* script;
    std::vector<std::string> fired;
  } cases[] = {
      {UIControlEventTouchDown, "touch-down Go\n", {"plain"}},
      {UIControlEventTouchDown, "tap Go\n", {"plain"}},
      {UIControlEventTouchUpInside, "touch-down Go\n", {}},
      {UIControlEventTouchUpInside, "touch-down Go\ntouch-up\n", {"plain"}},
      {UIControlEventTouchUpInside, "tap Go\n", {"plain"}},
      {UIControlEventTouchDown | UIControlEventTouchUpInside, "tap Go\n", {"plain", "plain"}},
      {UIControlEventValueChanged, "tap Go\n", {}},
      {UIControlEventTouchDown, "tap 200 200\n", {}}, // beside the button
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // The recorder outlives each pass, so actions of the case before would otherwise count here.
    recorder.actions.clear();
    auto button = addButton("Go", c.events, "plain");
    ScriptResult result = runScript(c.script);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(recorder.actions, c.fired);
    // The next case adds another button titled "Go"; a leftover one, registered for other events,
    // could answer its script.
    button->removeFromSuperview();
  }
}

// A misspelt action is no silently dead button: one line names the target's class and the
// selector, and the actions the target answers still run.
TEST_F(UIControlTest, AnActionTheTargetCannotAnswerSaysSo) {
  auto button = addButton("Go", UIControlEventTouchUpInside, "plian");
  // Registered after the misspelt action, so "plain" in the record shows that a failed action does
  // not stop those behind it.
  button->addTargetActionForControlEvents(&recorder, sel("plain"), UIControlEventTouchUpInside);
  // Capture begins after the set-up and ends before the checks, so err holds only what the tap
  // printed.
  testing::internal::CaptureStderr();
  ScriptResult result = runScript("tap Go\n");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(err,
            "-[ActionRecorder plian]: unrecognized selector sent by the action of a UIButton\n");
  EXPECT_EQ(recorder.actions, (std::vector<std::string>{"plain"}));
}

TEST_F(UIControlTest, SelectorWithColonGetsTheSender) {
  auto button = addButton("Go", UIControlEventTouchDown, "withSender:");
  button->addTargetActionForControlEvents(&recorder, sel("plain"), UIControlEventTouchDown);
  button->sendActionsForControlEvents(UIControlEventTouchDown);
  EXPECT_EQ(recorder.actions, (std::vector<std::string>{"withSender", "plain"}));
  // Two actions ran but only the selector with the colon left a sender. The assert also guards the
  // index on the next line.
  ASSERT_EQ(recorder.senders.size(), 1u);
  EXPECT_EQ(recorder.senders[0], button.get());
}

TEST_F(UIControlTest, RemovingATargetStopsItsActions) {
  auto button = addButton("Go", UIControlEventTouchDown | UIControlEventTouchUpInside, "plain");
  button->removeTargetActionForControlEvents(&recorder, sel("plain"), UIControlEventTouchDown);
  EXPECT_EQ(button->allControlEvents(), UIControlEventTouchUpInside);
  // A null selector stands for whichever action the target has for these events, here the "plain"
  // that the first removal left in place for touch up inside.
  button->removeTargetActionForControlEvents(&recorder, nullptr, UIControlEventTouchUpInside);
  EXPECT_EQ(button->allControlEvents(), 0u);
}

// An action that takes its own sender off screen (dropping the last owner) or disables it:
// the control lives on until its call-out returns, and fires nothing more for that touch.
class SelfRemover : public NSObject {
  OBJC_CLASS_INTERFACE(SelfRemover)

public:
  // After removeFromSuperview the window no longer owns the button, yet the raw pointer is used
  // once more; reading the title is the check that the object still lives during the call-out.
  void removeSender(id sender) {
    auto* button = dynamic_cast<UIButton*>(sender);
    held.reset();
    button->removeFromSuperview();
    // Still alive: the protector holds it.
    titleAfterRemoval = button->currentTitle();
    ++calls;
  }
  void disableSender(id sender) {
    dynamic_cast<UIButton*>(sender)->setEnabled(false);
    ++calls;
  }
  std::shared_ptr<UIButton> held;
  // A copy, because the button itself is gone by the time the test looks.
  std::string titleAfterRemoval;
  int calls = 0;
};
// The selector strings registered here must match those the tests pass to sel(), colon included.
OBJC_CLASS_IMPLEMENTATION(SelfRemover, NSObject)
OBJC_METHOD(SelfRemover, "removeSender:", removeSender)
OBJC_METHOD(SelfRemover, "disableSender:", disableSender)

TEST_F(UIControlTest, CallbackThatRemovesItsOwnSender) {
  SelfRemover remover;
  // Watches without owning. The block below ends the local shared_ptr, so during the script the
  // window is the button's owner, and expired() afterwards shows that nothing kept it past the
  // call-out.
  std::weak_ptr<UIButton> watch;
  {
    auto button = UIButton::buttonWithType(UIButtonTypeRoundedRect);
    button->setFrame(CGRectMake(10, 10, 100, 40));
    button->setTitleForState("Bye", UIControlStateNormal);
    button->addTargetActionForControlEvents(&remover, sel("removeSender:"),
                                            UIControlEventTouchDown | UIControlEventTouchUpInside);
    window->addSubview(button);
    watch = button;
  }
  ScriptResult result = runScript("tap Bye\n");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(remover.calls, 1); // removed on touch down: no touch up inside after it
  EXPECT_EQ(remover.titleAfterRemoval, "Bye");
  EXPECT_TRUE(watch.expired());
  EXPECT_TRUE(window->subviews().empty());
}

TEST_F(UIControlTest, CallbackThatDisablesItsOwnSender) {
  SelfRemover remover;
  auto button = UIButton::buttonWithType(UIButtonTypeRoundedRect);
  button->setFrame(CGRectMake(10, 10, 100, 40));
  button->setTitleForState("Once", UIControlStateNormal);
  button->addTargetActionForControlEvents(&remover, sel("disableSender:"),
                                          UIControlEventTouchDown | UIControlEventTouchUpInside);
  window->addSubview(button);
  // The first touch down disables the button, so neither that tap's touch up nor the second tap
  // counts. Tapping a disabled button is still no script error, hence status 0.
  EXPECT_EQ(runScript("tap Once\ntap Once\n").status, 0);
  EXPECT_EQ(remover.calls, 1);
  EXPECT_FALSE(button->isEnabled());
}

TEST(UIButton, TitlePerStateFallsBackToNormal) {
  auto button = UIButton::buttonWithType(UIButtonTypeDetailDisclosure);
  EXPECT_EQ(button->buttonType(), UIButtonTypeDetailDisclosure);
  // No frame was set: the size comes with the button type.
  EXPECT_EQ(button->frame().size, CGSizeMake(29, 31));
  EXPECT_EQ(button->currentTitle(), "");
  button->setTitleForState("Edit", UIControlStateNormal);
  button->setTitleForState("Off", UIControlStateDisabled);
  // No title was set for the highlighted state, so the normal one answers; the disabled state has
  // its own and uses it below.
  EXPECT_EQ(button->titleForState(UIControlStateHighlighted), "Edit");
  button->setEnabled(false);
  EXPECT_EQ(button->currentTitle(), "Off");
}

} // namespace
