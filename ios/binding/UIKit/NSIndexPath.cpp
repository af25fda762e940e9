/*
 * Makes table view index paths and reads their section and row back as int.
 */
#include "NSIndexPath.h"

Class NSIndexPath::class_() {
  static auto cls = reinterpret_cast<Class>(objc_getClass("NSIndexPath"));
  return cls;
}

// The device takes NSInteger, which is 64 bits wide on arm64 where int is 32, so both numbers are
// widened before the send.
Ref<NSIndexPath> NSIndexPath::indexPathForRowInSection(int row, int section) {
  static SEL selector = sel_registerName("indexPathForRow:inSection:");
  return Ref<NSIndexPath>::retained(objc::send<id>(class_(), selector, static_cast<NSInteger>(row),
                                                   static_cast<NSInteger>(section)));
}

// Narrowed back to int, which suits paths made from int values.
int NSIndexPath::section() const {
  static SEL selector = sel_registerName("section");
  return static_cast<int>(objc::send<NSInteger>(object_, selector));
}

int NSIndexPath::row() const {
  static SEL selector = sel_registerName("row");
  return static_cast<int>(objc::send<NSInteger>(object_, selector));
}
