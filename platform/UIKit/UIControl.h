// A view that sends actions to targets on control events. Targets are not owned. An action is
// a runtime selector the target registered with OBJC_METHOD: a selector without ':' is sent
// as objc_msgSend(target, action), one with ':' as objc_msgSend(target, action, (id)sender),
// so an action method is `void name()` or `void name(id sender)`. An action the target cannot
// answer is not sent: one line on standard error names the target's class and the selector.
#pragma once

#include "UIKit/UIView.h"

#include <vector>

using UIControlEvents = unsigned;
constexpr UIControlEvents UIControlEventTouchDown = 1 << 0;
constexpr UIControlEvents UIControlEventTouchUpInside = 1 << 6;
constexpr UIControlEvents UIControlEventValueChanged = 1 << 12;

using UIControlState = unsigned;
constexpr UIControlState UIControlStateNormal = 0;
constexpr UIControlState UIControlStateHighlighted = 1 << 0;
constexpr UIControlState UIControlStateDisabled = 1 << 1;
constexpr UIControlState UIControlStateSelected = 1 << 2;

class UIControl : public UIView {
  OBJC_CLASS_INTERFACE(UIControl)

public:
  explicit UIControl(CGRect frame = {});

  void addTargetActionForControlEvents(id target, SEL action, UIControlEvents events);
  // A null action removes every action of the target for those events.
  void removeTargetActionForControlEvents(id target, SEL action, UIControlEvents events);
  UIControlEvents allControlEvents() const;

  // Sends the actions registered for any of the events. The control keeps itself alive while
  // they run, so an action may remove or release its own sender.
  void sendActionsForControlEvents(UIControlEvents events);

  bool isEnabled() const { return _enabled; }
  void setEnabled(bool enabled) { _enabled = enabled; }
  bool isHighlighted() const { return _highlighted; }
  bool isSelected() const { return _selected; }
  void setSelected(bool selected) { _selected = selected; }
  UIControlState state() const;

  // Touch down fires as the finger lands, touch up inside as it lifts within the bounds.
  // A disabled control takes the touch and fires nothing.
  void touchesBegan(CGPoint point) override;
  void touchesMoved(CGPoint point) override;
  void touchesEnded(CGPoint point) override;
  void touchesCancelled() override;

protected:
  struct TargetAction {
    id target;
    SEL action;
    UIControlEvents events;
  };
  std::vector<TargetAction> _targetActions;
  bool _enabled = true;
  bool _highlighted = false;
  bool _selected = false;
  bool _tracking = false;
};
