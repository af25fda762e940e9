#include "NSAutoreleasePool.h"

NSAutoreleasePool::NSAutoreleasePool() {
  static SEL alloc = sel_registerName("alloc");
  static SEL init = sel_registerName("init");
  object_ = objc::send<id>(objc::send<id>(class_(), alloc), init);
}

NSAutoreleasePool::~NSAutoreleasePool() {
  drain();
}

Class NSAutoreleasePool::class_() {
  static auto cls = reinterpret_cast<Class>(objc_getClass("NSAutoreleasePool"));
  return cls;
}

void NSAutoreleasePool::drain() {
  static SEL selector = sel_registerName("drain");
  // A drained pool is gone: a second drain would message a freed object.
  if (object_ != nullptr) {
    objc::send<void>(object_, selector);
    object_ = nullptr;
  }
}
