/*
 * Lets a host control call a guest object: action registers a selector on this class, and when it
 * fires, one of two forwarding functions passes it on to the guest under the same name.
 */
#include "GuestActionTarget.h"

#include "ObjcRuntimeModel.h"

#include <fmt/format.h>
#include <stdexcept>
#include <vector>

OBJC_CLASS_IMPLEMENTATION(GuestActionTarget, NSObject)

GuestActionTarget::GuestActionTarget(ObjcRuntimeModel& runtime, std::uint64_t guest)
    : runtime_(runtime), guest_(guest) {}

// A colon in the name decides the form: "save:" takes the sender, "save" takes none. Methods
// belong to the class, so all instances share them, and each sends to its own guest.
SEL GuestActionTarget::action(const std::string& name) {
  SEL sel = sel_registerName(name.c_str());
  IMP imp = name.find(':') != std::string::npos ? reinterpret_cast<IMP>(&forwardWithSender)
                                                : reinterpret_cast<IMP>(&forward);
  class_addMethod(class_(), sel, imp, name.find(':') != std::string::npos ? "v@:@" : "v@:");
  return sel;
}

void GuestActionTarget::forward(id self, SEL action) {
  static_cast<GuestActionTarget*>(self)->send(action, nullptr);
}

void GuestActionTarget::forwardWithSender(id self, SEL action, id sender) {
  static_cast<GuestActionTarget*>(self)->send(action, sender);
}

void GuestActionTarget::send(SEL action, id sender) {
  std::vector<std::uint64_t> arguments;
  if (sender != nullptr) {
    // shared_from_this needs a sender that is already owned by a shared pointer.
    arguments.push_back(runtime_.guestObject(sender->shared_from_this()));
  }
  std::string error;
  if (!runtime_.send(guest_, sel_getName(action), &error, arguments)) {
    throw std::runtime_error(fmt::format("{}: {}", sel_getName(action), error));
  }
}
