#include "UIAlertView.h"

#include "UIAlertViewDelegate.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UITextField.h"
#include "UIWindow.h"
#include "internal/UIDialogButtons.h"

#include <algorithm>
#include <string_view>

OBJC_CLASS_IMPLEMENTATION(UIAlertView, UIView)
OBJC_LAYOUT_METHOD(UIAlertView)
OBJC_METHOD(UIAlertView, "buttonTapped:", buttonTapped)

namespace {

constexpr CGFloat kWidth = 284, kInset = 12, kLine = 24, kFieldHeight = 29, kButtonHeight = 43;
constexpr CGFloat kMessageFontSize = 15;
// UIKit does not measure text: the screen's font (Helvetica's widths) averages under half an em a
// character in running text, so counting half an em errs towards a line too many (a taller
// alert) rather than one too few (a squeezed message).
constexpr CGFloat kAverageAdvance = 0.5;
// Past this a message is cut: the alert with the most buttons still fits on the screen.
constexpr int kMostMessageLines = 6;

CGFloat estimatedWidth(std::string_view text) {
  // UTF-8 continuation bytes are no characters of their own.
  auto characters = std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  });
  return static_cast<CGFloat>(characters) * kMessageFontSize * kAverageAdvance;
}

// How many lines the text takes at the width, breaking between words.
int lineCount(const std::string& text, CGFloat width) {
  int lines = 1;
  CGFloat line = 0, space = estimatedWidth(" ");
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = std::min(text.find(' ', start), text.size());
    CGFloat word = estimatedWidth(std::string_view(text).substr(start, end - start));
    if (line > 0 && line + space + word > width) {
      ++lines;
      line = 0;
    }
    line += (line > 0 ? space : 0) + word;
    // A word wider than the line breaks inside itself.
    while (line > width) {
      ++lines;
      line -= width;
    }
    start = end + 1;
  }
  return lines;
}

} // namespace

UIAlertView::UIAlertView(std::string title, std::string message, UIAlertViewDelegate* delegate,
                         std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : UIView(), _title(std::move(title)), _message(std::move(message)), _delegate(delegate),
      _titleLabel(makeObject<UILabel>()), _messageLabel(makeObject<UILabel>()) {
  if (!cancelButtonTitle.empty()) {
    _cancelButtonIndex = 0;
    _buttonTitles.push_back(std::move(cancelButtonTitle));
  }
  for (std::string& other : otherButtonTitles) {
    _buttonTitles.push_back(std::move(other));
  }
  setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.05, 0.15, 0.35, 0.9));
  for (UILabel* label : {_titleLabel.get(), _messageLabel.get()}) {
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextColor(UIColor::whiteColor());
    label->setTextAlignment(UILabel::TextAlignment::Center);
  }
  _titleLabel->setText(_title);
  _titleLabel->setBold(true);
  _messageLabel->setText(_message);
  _messageLabel->setFontSize(kMessageFontSize);
  _messageLabel->setNumberOfLines(0); // the lines its frame is given
  addSubview(_titleLabel);
  addSubview(_messageLabel);
  _buttons = UIDialogButtons::addTo(*this, _buttonTitles);
  for (const auto& button : _buttons) {
    button->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.3, 0.4, 0.6, 1));
    button->setTitleColor(UIColor::whiteColor());
  }
}

std::string UIAlertView::buttonTitleAtIndex(int index) const {
  return UIDialogButtons::titleAtIndex(_buttonTitles, index);
}

void UIAlertView::setAlertViewStyle(UIAlertViewStyle style) {
  _alertViewStyle = style;
  bool wantsField =
      style == UIAlertViewStylePlainTextInput || style == UIAlertViewStyleSecureTextInput;
  if (wantsField && !_textField) {
    _textField = makeObject<UITextField>();
    addSubview(_textField);
  } else if (!wantsField && _textField) {
    _textField->removeFromSuperview();
    _textField.reset();
  }
  setNeedsLayout();
}

UITextField* UIAlertView::textFieldAtIndex(int index) const {
  return index == 0 ? _textField.get() : nullptr;
}

void UIAlertView::show() {
  Strong<UIWindow> window = UIWindow::keyWindow();
  if (!window) {
    return;
  }
  window->addSubview(sharedFromThis());
  setNeedsLayout();
  window->layoutIfNeeded();
}

void UIAlertView::clickButtonAtIndex(int index) {
  // The window may hold the last reference: keep the alert until it is done.
  Strong<NSObject> protector = shared_from_this();
  if (_delegate != nullptr) {
    _delegate->alertViewClickedButtonAtIndex(this, index);
  }
  dismissWithClickedButtonIndexAnimated(index, true);
}

void UIAlertView::dismissWithClickedButtonIndexAnimated(int /*index*/, bool /*animated*/) {
  removeFromSuperview();
}

void UIAlertView::buttonTapped(id sender) {
  if (auto* button = objectCast<UIButton>(sender)) {
    clickButtonAtIndex(button->tag());
  }
}

void UIAlertView::layoutSubviewsImplementation() {
  UIView::layoutSubviewsImplementation();
  CGFloat inner = kWidth - 2 * kInset;
  CGFloat y = kInset;
  _titleLabel->setFrame(CGRectMake(kInset, y, inner, kLine));
  y += kLine;
  // A message too long for one line gets the lines it needs, up to a few (the label wraps when
  // it has the room).
  CGFloat messageHeight =
      _message.empty() ? 0 : kLine * std::min(lineCount(_message, inner), kMostMessageLines);
  _messageLabel->setFrame(CGRectMake(kInset, y, inner, messageHeight));
  y += messageHeight + 4;
  if (_textField) {
    _textField->setFrame(CGRectMake(kInset, y, inner, kFieldHeight));
    y += kFieldHeight + 8;
  }
  // Two buttons share a row, as on the device; more stack up.
  if (_buttons.size() == 2) {
    CGFloat w = (inner - 8) / 2;
    _buttons[0]->setFrame(CGRectMake(kInset, y, w, kButtonHeight));
    _buttons[1]->setFrame(CGRectMake(kInset + w + 8, y, w, kButtonHeight));
    y += kButtonHeight + 8;
  } else {
    for (auto& button : _buttons) {
      button->setFrame(CGRectMake(kInset, y, inner, kButtonHeight));
      y += kButtonHeight + 8;
    }
  }
  y += kInset - 8;
  CGRect screen = UIScreen::mainScreen()->bounds();
  CGRect frame =
      CGRectMake((screen.size.width - kWidth) / 2, (screen.size.height - y) / 2, kWidth, y);
  if (frame != _frame) {
    _frame = frame; // no new layout pass: the subviews are placed for this size
  }
}
