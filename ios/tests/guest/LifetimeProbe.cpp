// An app class made at run time, and what it leaves on the device's disk as it lives: a file
// when its loadView runs (reached through the runtime and the C++ vtable), one saying whether
// a weak reference reads it, one from its C++ destructor (run by its runtime object's dealloc),
// and one saying whether the weak reference reads it after that.
#include "Foundation/NSArray.h"
#include "Foundation/NSDictionary.h"
#include "UIKit/UIViewController.h"

namespace {

void mark(const char* path) {
  NSDictionary::dictionaryWithObjectsForKeys(NSArray::arrayWithObjects({"yes"}),
                                             NSArray::arrayWithObjects({"written"}))
      ->writeToFileAtomically(path, true);
}

} // namespace

class LifetimeProbe : public UIViewController {
  OBJC_CLASS_INTERFACE(LifetimeProbe)

public:
  ~LifetimeProbe() override { mark("/tmp/probe-destroyed.plist"); }
  void loadView() override {
    mark("/tmp/probe-loaded.plist");
    setView(makeObject<UIView>(CGRectMake(0, 0, 1, 1)));
  }
};

OBJC_CLASS_IMPLEMENTATION(LifetimeProbe, UIViewController)

int main(int, char**) {
  Strong<LifetimeProbe> probe = makeObject<LifetimeProbe>();
  probe->view();
  Weak<LifetimeProbe> weak = probe;
  mark(weak.lock() != nullptr ? "/tmp/probe-weak-alive.plist" : "/tmp/probe-weak-empty.plist");
  probe.reset();
  mark(weak.lock() != nullptr ? "/tmp/probe-weak-alive.plist" : "/tmp/probe-weak-empty.plist");
  return 0;
}
