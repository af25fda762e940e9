/*
 * Checks how a slider clamps its value and when it reports a change: values set in code are
 * silent, drags fire only if the clamped value moves. Sliders share one recorder, and drags come
 * from the test API or from scripts.
 */
#include "simulator/UISliderTestApi.h"
#include "support/UIKitTestSupport.h"

#include "UIKit/UISlider.h"

#include <cmath>

namespace {

class UISliderTest : public UIKitTest {
protected:
  std::shared_ptr<UISlider> addSlider(CGRect frame = CGRectMake(20, 100, 280, 20)) {
    auto slider = std::make_shared<UISlider>(frame);
    slider->setMaximumValue(1);
    slider->addTargetActionForControlEvents(&recorder, sel_registerName("plain"),
                                            UIControlEventValueChanged);
    window->addSubview(slider);
    return slider;
  }
  ActionRecorder recorder;
};

TEST_F(UISliderTest, CodeSetsClampedValuesWithoutAnEvent) {
  struct Case {
    float set, expected;
  } cases[] = {{0.5f, 0.5f}, {1.5f, 1.0f}, {-0.25f, 0.0f}, {1.0f, 1.0f}, {NAN, 0.0f}};
  // NaN fails every ordered comparison, so a plain clamp could let it through; it must end at the
  // minimum.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    auto slider = addSlider();
    slider->setValue(c.set);
    EXPECT_EQ(slider->value(), c.expected);
    slider->setValueAnimated(c.set, true);
    EXPECT_EQ(slider->value(), c.expected);
  }
  EXPECT_TRUE(recorder.actions.empty());
}

TEST_F(UISliderTest, DragFiresOnlyWhenTheValueChanges) {
  auto slider = addSlider();
  UISliderTestApi user(*slider);
  user.dragToValue(0.25f);
  user.dragToValue(0.25f); // unchanged: nothing
  user.dragToValue(7.0f);  // clamped to 1
  user.dragToValue(1.0f);  // unchanged after clamping
  // Four drags but two changes: 0 to 0.25, then 0.25 to 1.
  EXPECT_EQ(recorder.actions.size(), 2u);
  EXPECT_EQ(slider->value(), 1.0f);
}

TEST_F(UISliderTest, RangeChangesClampTheValueSilently) {
  auto slider = addSlider();
  slider->setValue(0.8f);
  slider->setMaximumValue(0.5f);
  EXPECT_EQ(slider->value(), 0.5f);
  // A minimum above the maximum of 0.5 pushes the maximum up with it, and the value follows.
  slider->setMinimumValue(0.7f);
  EXPECT_EQ(slider->minimumValue(), 0.7f);
  EXPECT_EQ(slider->maximumValue(), 0.7f);
  EXPECT_EQ(slider->value(), 0.7f);
  EXPECT_TRUE(recorder.actions.empty());
}

TEST_F(UISliderTest, SlideCommandDragsTheNthSliderInTheOrderAdded) {
  auto first = addSlider(CGRectMake(20, 300, 280, 20));
  auto second = addSlider(CGRectMake(20, 100, 280, 20)); // higher on screen, added later
  // Counting starts at 1, and the 2 is clamped to 1.
  ScriptResult result = runScript("slide 2 0.75\nslide 1 2\n");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(second->value(), 0.75f);
  EXPECT_EQ(first->value(), 1.0f);
  EXPECT_EQ(recorder.actions.size(), 2u);
}

TEST_F(UISliderTest, TouchingTheTrackMovesTheThumbAsADrag) {
  auto slider = addSlider(CGRectMake(0, 100, 223, 20)); // 200 points of travel
  slider->setValue(0.5f);
  // The thumb takes 223 - 200 = 23, so its centre runs from 11.5 to 211.5, the maximum. Lifting
  // the finger adds no second event.
  ScriptResult result = runScript("touch-down 211.5 110\ntouch-up\n");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  EXPECT_EQ(recorder.actions.size(), 1u);
}

} // namespace
