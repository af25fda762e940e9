#include "UITableView.h"

#include "Foundation/NSArray.h"
#include "Foundation/NSString.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"

Class UITableView::class_() {
  static auto cls = reinterpret_cast<Class>(objc_getClass("UITableView"));
  return cls;
}

Strong<UITableView> UITableView::create(CGRect frame, UITableViewStyle style) {
  static SEL alloc = sel_registerName("alloc");
  static SEL init = sel_registerName("initWithFrame:style:");
  id table = objc::send<id>(class_(), alloc);
  return Strong<UITableView>::adopted(
      objc::send<id>(table, init, frame, static_cast<NSInteger>(style)));
}

void UITableView::setDataSource(UITableViewDataSource* dataSource) const {
  static SEL selector = sel_registerName("setDataSource:");
  objc::send<void>(object_, selector,
                   dataSource != nullptr ? dataSource->protocolObject() : nullptr);
}

void UITableView::setDelegate(UITableViewDelegate* delegate) const {
  static SEL selector = sel_registerName("setDelegate:");
  objc::send<void>(object_, selector, delegate != nullptr ? delegate->protocolObject() : nullptr);
}

void UITableView::reloadData() const {
  static SEL selector = sel_registerName("reloadData");
  objc::send<void>(object_, selector);
}

Strong<UITableViewCell>
UITableView::cellForRowAtIndexPath(const Ref<NSIndexPath>& indexPath) const {
  static SEL selector = sel_registerName("cellForRowAtIndexPath:");
  return Strong<UITableViewCell>::retained(objc::send<id>(object_, selector, indexPath.get()));
}

Strong<UITableViewCell>
UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier) const {
  static SEL selector = sel_registerName("dequeueReusableCellWithIdentifier:");
  return Strong<UITableViewCell>::retained(
      objc::send<id>(object_, selector, NSString::stringWithUTF8String(identifier).get()));
}

std::vector<Ref<NSIndexPath>> UITableView::indexPathsForVisibleRows() const {
  static SEL selector = sel_registerName("indexPathsForVisibleRows");
  auto rows = Ref<NSArray>::retained(objc::send<id>(object_, selector));
  std::vector<Ref<NSIndexPath>> indexPaths;
  indexPaths.reserve(rows->count());
  for (const Ref<NSObject>& row : *rows) {
    indexPaths.push_back(Ref<NSIndexPath>::retained(row.get()));
  }
  return indexPaths;
}

bool UITableView::isEditing() const {
  static SEL selector = sel_registerName("isEditing");
  return objc::send<BOOL>(object_, selector);
}

void UITableView::setEditingAnimated(bool editing, bool animated) const {
  static SEL selector = sel_registerName("setEditing:animated:");
  objc::send<void>(object_, selector, static_cast<BOOL>(editing), static_cast<BOOL>(animated));
}
