/*
 * Creates action sheets and shows them in a view. Creation passes the title, the delegate and up
 * to eight other buttons to the init, then adds the remaining buttons one at a time. Because added
 * buttons land at the end, a long list also moves the cancel button out of the init and adds it
 * last.
 */
#include "UIActionSheet.h"

#include "ButtonTitleList.h"
#include "UIActionSheetDelegate.h"

Class UIActionSheet::class_() {
  static auto cls = reinterpret_cast<Class>(objc_getClass("UIActionSheet"));
  return cls;
}

Strong<UIActionSheet> UIActionSheet::create(const std::string& title,
                                            UIActionSheetDelegate* delegate,
                                            const std::string& cancelButtonTitle,
                                            const std::string& destructiveButtonTitle,
                                            const std::vector<std::string>& otherButtonTitles) {
  static SEL alloc = sel_registerName("alloc");
  static SEL init = sel_registerName(
      "initWithTitle:delegate:cancelButtonTitle:destructiveButtonTitle:otherButtonTitles:");
  static SEL addButton = sel_registerName("addButtonWithTitle:");
  static SEL setCancelButtonIndex = sel_registerName("setCancelButtonIndex:");
  const ButtonTitleList others(otherButtonTitles);
  // Kept in a variable because it may be needed after the init, when a temporary would be gone.
  Ref<NSString> cancel = ButtonTitleList::optional(cancelButtonTitle);
  // Titles past the list are added after init, which puts its cancel button after the others:
  // the cancel button then comes last by hand.
  const bool cancelAfterInit = others.hasUnlisted();
  // The other titles are variadic (on arm64 on the stack), nil-terminated.
  using Init = id (*)(id, SEL, id, id, id, id, id, ...);
  id sheet = objc::send<id>(class_(), alloc);
  // The init may return a different object from the one alloc gave, so its result replaces sheet.
  // The closing nil is needed when all eight slots are filled, as no listed() call then supplies
  // the end.
  sheet = reinterpret_cast<Init>(&objc_msgSend)(
      sheet, init, ButtonTitleList::optional(title).get(),
      delegate != nullptr ? delegate->protocolObject() : nullptr,
      cancelAfterInit ? nullptr : cancel.get(),
      ButtonTitleList::optional(destructiveButtonTitle).get(), others.listed(0), others.listed(1),
      others.listed(2), others.listed(3), others.listed(4), others.listed(5), others.listed(6),
      others.listed(7), static_cast<id>(nullptr));
  others.addUnlisted(sheet);
  // With a destructive button and 10 others, the destructive one is 0, the listed ones 1 to 8 and
  // the added ones 9 and 10. The cancel button is then added as 11, and that returned index marks
  // it as the cancel button.
  if (cancelAfterInit && cancel != nullptr) {
    objc::send<void>(sheet, setCancelButtonIndex,
                     objc::send<NSInteger>(sheet, addButton, cancel.get()));
  }
  // alloc and init hand over ownership, so the sheet is adopted without another retain.
  return Strong<UIActionSheet>::adopted(sheet);
}

void UIActionSheet::showInView(const Strong<UIView>& view) const {
  static SEL selector = sel_registerName("showInView:");
  objc::send<void>(object_, selector, view.get());
}
