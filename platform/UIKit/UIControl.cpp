#include "UIControl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

OBJC_CLASS_IMPLEMENTATION(UIControl, UIView)

UIControl::UIControl(CGRect frame) : UIView(frame) {}

void UIControl::addTargetActionForControlEvents(id target, SEL action, UIControlEvents events) {
  if (action == nullptr || events == 0) {
    return;
  }
  for (TargetAction& ta : _targetActions) {
    if (ta.target == target && ta.action == action) {
      ta.events |= events;
      return;
    }
  }
  _targetActions.push_back({target, action, events});
}

void UIControl::removeTargetActionForControlEvents(id target, SEL action, UIControlEvents events) {
  for (TargetAction& ta : _targetActions) {
    if (ta.target == target && (action == nullptr || ta.action == action)) {
      ta.events &= ~events;
    }
  }
  std::erase_if(_targetActions, [](const TargetAction& ta) { return ta.events == 0; });
}

UIControlEvents UIControl::allControlEvents() const {
  UIControlEvents all = 0;
  for (const TargetAction& ta : _targetActions) {
    all |= ta.events;
  }
  return all;
}

void UIControl::sendActionsForControlEvents(UIControlEvents events) {
  // The protector: an action may remove this control from its superview, the last owner.
  Strong<NSObject> protector = shared_from_this();
  // An action may also add or remove actions: run the list as it was.
  std::vector<TargetAction> actions = _targetActions;
  for (const TargetAction& ta : actions) {
    if ((ta.events & events) == 0) {
      continue;
    }
    // The device stops with an unrecognised selector here; the host says so and goes on, so a
    // misspelt action is never a silently dead control.
    if (ta.target != nullptr && !class_respondsToSelector(object_getClass(ta.target), ta.action)) {
      std::fprintf(stderr, "-[%s %s]: unrecognized selector sent by the action of a %s\n",
                   class_getName(object_getClass(ta.target)), sel_getName(ta.action),
                   class_getName(runtimeClass()));
      continue;
    }
    if (std::strchr(sel_getName(ta.action), ':') != nullptr) {
      objc_msgSend(ta.target, ta.action, static_cast<id>(this));
    } else {
      objc_msgSend(ta.target, ta.action);
    }
  }
}

UIControlState UIControl::state() const {
  UIControlState s = UIControlStateNormal;
  if (_highlighted) {
    s |= UIControlStateHighlighted;
  }
  if (!_enabled) {
    s |= UIControlStateDisabled;
  }
  if (_selected) {
    s |= UIControlStateSelected;
  }
  return s;
}

void UIControl::touchesBegan(CGPoint /*point*/) {
  if (!_enabled) {
    return;
  }
  Strong<NSObject> protector = shared_from_this();
  _tracking = true;
  _highlighted = true;
  sendActionsForControlEvents(UIControlEventTouchDown);
}

void UIControl::touchesMoved(CGPoint point) {
  if (_tracking) {
    _highlighted = pointInside(point);
  }
}

void UIControl::touchesEnded(CGPoint point) {
  if (!_tracking) {
    return;
  }
  Strong<NSObject> protector = shared_from_this();
  _tracking = false;
  _highlighted = false;
  // The touch-down action may have disabled or removed the control: then nothing more fires.
  if (_enabled && superview() != nullptr && pointInside(point)) {
    sendActionsForControlEvents(UIControlEventTouchUpInside);
  }
}

void UIControl::touchesCancelled() {
  _tracking = false;
  _highlighted = false;
}
