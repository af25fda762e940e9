// MobileSubstrate's hooking interface on the device (CydiaSubstrate.framework).
#pragma once

#include "objc/runtime.h"

extern "C" {
// Makes hook the implementation of message in _class; *old receives the one it replaced.
void MSHookMessageEx(Class _class, SEL message, IMP hook, IMP* old);
}
