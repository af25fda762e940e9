/*
 * Looks up the device's UIApplication class once and keeps it.
 */
#include "UIApplication.h"

Class UIApplication::class_() {
  static auto cls = reinterpret_cast<Class>(objc_getClass("UIApplication"));
  return cls;
}
