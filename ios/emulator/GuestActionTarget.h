// The host target of a control's action whose target is a guest object: the host control
// sends it the action as it would any target, and it sends the guest the same selector (with
// the control, as the guest object standing for it, when the selector takes the sender).
#pragma once

#include "objc/NSObject.h"

#include <cstdint>
#include <string>

class ObjcRuntimeModel;

class GuestActionTarget : public NSObject {
  OBJC_CLASS_INTERFACE(GuestActionTarget)

public:
  GuestActionTarget(ObjcRuntimeModel& runtime, std::uint64_t guest);

  // The action's selector in the host's runtime, answered by every target of this class.
  static SEL action(const std::string& name);

private:
  static void forward(id self, SEL action);
  static void forwardWithSender(id self, SEL action, id sender);
  void send(SEL action, id sender);

  ObjcRuntimeModel& runtime_;
  std::uint64_t guest_;
};
