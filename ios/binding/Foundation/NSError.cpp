/*
 * Looks up the device's NSError class once and keeps it.
 */
#include "NSError.h"

Class NSError::class_() {
  static auto cls = reinterpret_cast<Class>(objc_getClass("NSError"));
  return cls;
}
