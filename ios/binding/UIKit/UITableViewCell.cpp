#include "UITableViewCell.h"

#include "Foundation/NSString.h"

Class UITableViewCell::class_() {
  static auto cls = reinterpret_cast<Class>(objc_getClass("UITableViewCell"));
  return cls;
}

Strong<UITableViewCell> UITableViewCell::create(UITableViewCellStyle style,
                                                const std::string& reuseIdentifier) {
  static SEL alloc = sel_registerName("alloc");
  static SEL init = sel_registerName("initWithStyle:reuseIdentifier:");
  id cell = objc::send<id>(class_(), alloc);
  return Strong<UITableViewCell>::adopted(
      objc::send<id>(cell, init, static_cast<NSInteger>(style),
                     NSString::stringWithUTF8String(reuseIdentifier).get()));
}

Strong<UILabel> UITableViewCell::textLabel() const {
  static SEL selector = sel_registerName("textLabel");
  return Strong<UILabel>::retained(objc::send<id>(object_, selector));
}

UITableViewCellAccessoryType UITableViewCell::accessoryType() const {
  static SEL selector = sel_registerName("accessoryType");
  return static_cast<UITableViewCellAccessoryType>(objc::send<NSInteger>(object_, selector));
}

void UITableViewCell::setAccessoryType(UITableViewCellAccessoryType type) const {
  static SEL selector = sel_registerName("setAccessoryType:");
  objc::send<void>(object_, selector, static_cast<NSInteger>(type));
}

void UITableViewCell::setAccessoryView(const Strong<UIView>& view) const {
  static SEL selector = sel_registerName("setAccessoryView:");
  objc::send<void>(object_, selector, view.get());
}

void UITableViewCell::setSelectedAnimated(bool selected, bool animated) const {
  static SEL selector = sel_registerName("setSelected:animated:");
  objc::send<void>(object_, selector, static_cast<BOOL>(selected), static_cast<BOOL>(animated));
}
