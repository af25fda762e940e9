/*
 * Creates alert views, sets their style, reads their text fields and shows them. Creation gives
 * the init up to eight other titles and adds the rest afterwards. The style decides how many text
 * fields there are, so it has to be set before a field is asked for.
 */
#include "UIAlertView.h"

#include "ButtonTitleList.h"
#include "UIAlertViewDelegate.h"

namespace {
// The number of text fields a style has, which is the bound textFieldAtIndex checks against. A
// style not named here counts as having none, so no field is asked of the device for it.
int textFieldCount(UIAlertViewStyle style) {
  switch (style) {
  case UIAlertViewStyleSecureTextInput:
  case UIAlertViewStylePlainTextInput:
    return 1;
  case UIAlertViewStyleLoginAndPasswordInput:
    return 2;
  default:
    return 0;
  }
}
} // namespace

Class UIAlertView::class_() {
  static auto cls = reinterpret_cast<Class>(objc_getClass("UIAlertView"));
  return cls;
}

Strong<UIAlertView> UIAlertView::create(const std::string& title, const std::string& message,
                                        UIAlertViewDelegate* delegate,
                                        const std::string& cancelButtonTitle,
                                        const std::vector<std::string>& otherButtonTitles) {
  static SEL alloc = sel_registerName("alloc");
  static SEL init =
      sel_registerName("initWithTitle:message:delegate:cancelButtonTitle:otherButtonTitles:");
  const ButtonTitleList others(otherButtonTitles);
  // The other titles are variadic (on arm64 on the stack), nil-terminated.
  using Init = id (*)(id, SEL, id, id, id, id, id, ...);
  id alert = objc::send<id>(class_(), alloc);
  // The title strings made here are temporaries that live until the call ends. The last nil closes
  // the list when all eight slots are taken.
  alert = reinterpret_cast<Init>(&objc_msgSend)(
      alert, init, ButtonTitleList::optional(title).get(), ButtonTitleList::optional(message).get(),
      delegate != nullptr ? delegate->protocolObject() : nullptr,
      ButtonTitleList::optional(cancelButtonTitle).get(), others.listed(0), others.listed(1),
      others.listed(2), others.listed(3), others.listed(4), others.listed(5), others.listed(6),
      others.listed(7), static_cast<id>(nullptr));
  // The cancel button can stay in the init, unlike in an action sheet: it is index 0 whatever
  // follows. With a cancel button and 10 others, the listed ones are 1 to 8 and the added ones 9
  // and 10.
  others.addUnlisted(alert);
  return Strong<UIAlertView>::adopted(alert);
}

UIAlertViewStyle UIAlertView::alertViewStyle() const {
  static SEL selector = sel_registerName("alertViewStyle");
  return static_cast<UIAlertViewStyle>(objc::send<NSInteger>(object_, selector));
}

void UIAlertView::setAlertViewStyle(UIAlertViewStyle style) const {
  static SEL selector = sel_registerName("setAlertViewStyle:");
  objc::send<void>(object_, selector, static_cast<NSInteger>(style));
}

Strong<UITextField> UIAlertView::textFieldAtIndex(int index) const {
  static SEL selector = sel_registerName("textFieldAtIndex:");
  // The style is read from the device on each call, so a changed style counts at once. For the
  // login style indices 0 and 1 pass and 2 gives nothing; for the default style even 0 gives
  // nothing.
  if (index < 0 || index >= textFieldCount(alertViewStyle())) {
    return nullptr;
  }
  return Strong<UITextField>::retained(
      objc::send<id>(object_, selector, static_cast<NSInteger>(index)));
}

void UIAlertView::show() const {
  static SEL selector = sel_registerName("show");
  objc::send<void>(object_, selector);
}
