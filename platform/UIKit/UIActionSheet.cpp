/*
 * Builds a sheet of buttons, lays it out from the bottom of a window and reports the tapped one.
 * The constructor gathers the titles into one list, and a title's position there is the index the
 * delegate receives. A tap reaches buttonTapped by selector, which passes the button's tag on, so
 * the delegate hears of it first and the sheet then leaves its superview.
 */
#include "UIActionSheet.h"

#include "UIActionSheetDelegate.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UIWindow.h"
#include "internal/UIDialogButtons.h"

#include <algorithm>

OBJC_CLASS_IMPLEMENTATION(UIActionSheet, UIView)
OBJC_LAYOUT_METHOD(UIActionSheet)
OBJC_METHOD(UIActionSheet, "buttonTapped:", buttonTapped)

namespace {
constexpr CGFloat kMargin = 20, kButtonHeight = 44, kSpacing = 8, kTitleHeight = 36;
} // namespace

UIActionSheet::UIActionSheet(std::string title, UIActionSheetDelegate* delegate,
                             std::string cancelButtonTitle, std::string destructiveButtonTitle,
                             std::vector<std::string> otherButtonTitles)
    : UIView(UIScreen::mainScreen()->bounds()), _title(std::move(title)), _delegate(delegate) {
  if (!destructiveButtonTitle.empty()) {
    _destructiveButtonIndex = 0;
    _buttonTitles.push_back(std::move(destructiveButtonTitle));
  }
  for (std::string& other : otherButtonTitles) {
    _buttonTitles.push_back(std::move(other));
  }
  if (!cancelButtonTitle.empty()) {
    // Taken before the push, the size is the index the cancel title is about to get: after a
    // destructive title and two others it is 3.
    _cancelButtonIndex = static_cast<int>(_buttonTitles.size());
    _buttonTitles.push_back(std::move(cancelButtonTitle));
  }
  // The dimmed screen behind the sheet takes every touch outside the buttons.
  setBackgroundColor(UIColor::colorWithWhiteAlpha(0, 0.4));
  if (!_title.empty()) {
    _titleLabel = makeObject<UILabel>();
    _titleLabel->setText(_title);
    _titleLabel->setTextColor(UIColor::whiteColor());
    _titleLabel->setBackgroundColor(UIColor::clearColor());
    _titleLabel->setTextAlignment(UILabel::TextAlignment::Center);
    _titleLabel->setFontSize(15);
    _titleLabel->setNumberOfLines(0);
    addSubview(_titleLabel);
  }
  _buttons = UIDialogButtons::addTo(*this, _buttonTitles);
  for (const auto& button : _buttons) {
    // Tags are compared with title indexes, the same numbers buttonTapped later hands to the
    // delegate.
    if (button->tag() == _destructiveButtonIndex) {
      button->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.85, 0.1, 0.1, 1));
      button->setTitleColor(UIColor::whiteColor());
    } else if (button->tag() == _cancelButtonIndex) {
      button->setBackgroundColor(UIColor::darkGrayColor());
      button->setTitleColor(UIColor::whiteColor());
    } else {
      button->setBackgroundColor(UIColor::whiteColor());
    }
  }
}

std::string UIActionSheet::buttonTitleAtIndex(int index) const {
  return UIDialogButtons::titleAtIndex(_buttonTitles, index);
}

void UIActionSheet::showInView(const Strong<UIView>& view) {
  UIWindow* window = view != nullptr ? view->window() : nullptr;
  // Held strongly for the whole method, because window may become a plain pointer to it.
  Strong<UIWindow> key = UIWindow::keyWindow();
  if (window == nullptr) {
    window = key.get();
  }
  if (window == nullptr) {
    return;
  }
  // The frame must be set before the layout pass, which works out every position from the sheet's
  // own size.
  setFrame(window->bounds());
  window->addSubview(sharedFromThis());
  window->layoutIfNeeded();
}

void UIActionSheet::clickButtonAtIndex(int index) {
  // The window may hold the last reference: keep the sheet until it is done.
  Strong<NSObject> protector = shared_from_this();
  if (_delegate != nullptr) {
    _delegate->actionSheetClickedButtonAtIndex(this, index);
  }
  dismissWithClickedButtonIndexAnimated(index, true);
}

void UIActionSheet::dismissWithClickedButtonIndexAnimated(int /*index*/, bool /*animated*/) {
  // The sheet goes at once whatever the arguments are, and a direct call here does not tell the
  // delegate.
  removeFromSuperview();
}

void UIActionSheet::buttonTapped(id sender) {
  if (auto* button = objectCast<UIButton>(sender)) {
    clickButtonAtIndex(button->tag());
  }
}

void UIActionSheet::layoutSubviewsImplementation() {
  UIView::layoutSubviewsImplementation();
  CGFloat width = _frame.size.width - 2 * kMargin;
  // Three buttons need 3 * 52 + 8 = 164, or 200 with a title, so in a window 480 high the content
  // starts at y = 280.
  CGFloat height = static_cast<CGFloat>(_buttons.size()) * (kButtonHeight + kSpacing) + kSpacing;
  if (_titleLabel) {
    height += kTitleHeight;
  }
  CGFloat y = _frame.size.height - height;
  if (_titleLabel) {
    _titleLabel->setFrame(CGRectMake(kMargin, y, width, kTitleHeight));
    y += kTitleHeight;
  }
  y += kSpacing;
  for (std::size_t i = 0; i < _buttons.size(); ++i) {
    // The cancel button stands apart at the bottom.
    if (static_cast<int>(i) == _cancelButtonIndex) {
      y += kSpacing;
    }
    // Takes back the spacing added ahead of the loop. In that example the buttons land at 316 and
    // 368, and a cancel button, moved down 8 more, at 428, ending 8 above the bottom edge.
    _buttons[i]->setFrame(
        CGRectMake(kMargin, std::max<CGFloat>(0, y - kSpacing), width, kButtonHeight));
    y += kButtonHeight + kSpacing;
  }
}
