// MobileSubstrate's hooking interface, as extensions include it on the device.
#pragma once

#include "objc/runtime.h"

extern "C" {
// Makes hook the implementation of message in _class. When _class defines the method, *old
// (when given) receives the implementation it had; when it only inherits one, hook is added to
// _class itself and *old receives a function that calls the superclass's implementation at call
// time. Nothing is installed, and *old is left as it was, when an argument is missing or the
// class neither defines nor inherits the method.
void MSHookMessageEx(Class _class, SEL message, IMP hook, IMP* old);
}
