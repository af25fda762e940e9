/*
 * Composes the key window and a strip of host controls into one bitmap, and turns window input and
 * script bytes back into actions on them. Controls live in one process-wide list and must be added
 * before a screen is constructed to get a button, because the strip is built once in the
 * constructor. Where a press begins decides whether the whole drag belongs to the strip or to the
 * touch gesture, while typing goes to the front alert. Script bytes collect in a buffer until
 * whole lines can run; ending the script sets the descriptor to -1, which stops further reading.
 */
#include "UISimulatorScreen.h"

#include "UIKit/UIAlertView.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UITextField.h"
#include "UIKit/UIWindow.h"
#include "simulator/UIAlertViewTestApi.h"
#include "simulator/UIEventScript.h"
#include "simulator/UIRenderModule.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <poll.h>
#include <unistd.h>
#include <utility>

namespace {

struct Control {
  std::string title;
  char key;
  std::function<void()> action;
};

// Created on first use, so controls can be added from another file's static initialiser, and never
// deleted, so the actions and what they captured are not destroyed at exit.
std::vector<Control>& controls() {
  static auto* list = new std::vector<Control>;
  return *list;
}

constexpr int kScale = UIRenderModule::kScale;

CGRect screenBounds() {
  return UIScreen::mainScreen()->bounds();
}

// A null strip is how the rest of the class knows there are no controls. Each button's tag is its
// index in controls(), which pointerDown uses to find the action, so entries must not be reordered
// or removed while a screen exists.
std::shared_ptr<UIView> makeStrip() {
  if (controls().empty()) {
    return nullptr;
  }
  CGRect screen = screenBounds();
  auto strip = std::make_shared<UIView>(
      CGRectMake(0, 0, screen.size.width, UISimulatorScreen::kStripHeight));
  strip->setBackgroundColor(UIColor::colorWithWhiteAlpha(0.15, 1));
  const CGFloat width = 200, gap = 4;
  for (std::size_t i = 0; i < controls().size(); ++i) {
    const Control& control = controls()[i];
    auto button = UIButton::buttonWithType(UIButtonTypeRoundedRect);
    // Button 0 starts at x = 4 and button 1 at 4 + 204 = 208. There is no wrapping, so buttons
    // past the screen's width are cut off.
    button->setFrame(CGRectMake(gap + static_cast<CGFloat>(i) * (width + gap), 2, width,
                                UISimulatorScreen::kStripHeight - 4));
    std::string key(1, static_cast<char>(std::toupper(static_cast<unsigned char>(control.key))));
    button->setTitleForState(control.title + " (" + key + ")", UIControlStateNormal);
    button->setTag(static_cast<int>(i));
    strip->addSubview(button);
  }
  return strip;
}

// The front-most alert of the key window, or nullptr.
std::shared_ptr<UIAlertView> frontAlert() {
  std::shared_ptr<UIWindow> window = UIWindow::keyWindow();
  if (!window) {
    return nullptr;
  }
  const auto& subviews = window->subviews();
  // Subviews run back to front, so walking in reverse meets the front-most alert first. Only
  // direct subviews of the window are looked at.
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    if (auto alert = std::dynamic_pointer_cast<UIAlertView>(*it); alert && !alert->isHidden()) {
      return alert;
    }
  }
  return nullptr;
}

// The title must match exactly, and the first of equal titles wins. Without an alert or such a
// button nothing happens.
void clickAlertButton(const std::string& title) {
  std::shared_ptr<UIAlertView> alert = frontAlert(); // kept alive while its delegate runs
  if (!alert) {
    return;
  }
  const auto& titles = alert->buttonTitles();
  auto it = std::find(titles.begin(), titles.end(), title);
  if (it != titles.end()) {
    UIAlertViewTestApi(*alert).clickButtonAtIndex(static_cast<int>(it - titles.begin()));
  }
}

void layOut() {
  if (std::shared_ptr<UIWindow> window = UIWindow::keyWindow()) {
    window->layoutIfNeeded();
  }
}

// Goes row by row because the two bitmaps may differ in width. Columns beyond the narrower one and
// rows below the target's end are dropped, which keeps the writes inside the target; top is in
// pixels.
void copyRows(const ImageBitmap& from, ImageBitmap* to, std::uint32_t top) {
  std::uint32_t width = std::min(from.width, to->width);
  for (std::uint32_t y = 0; y < from.height && top + y < to->height; ++y) {
    std::memcpy(&to->rgba[(static_cast<std::size_t>(top + y) * to->width) * 4],
                &from.rgba[static_cast<std::size_t>(y) * from.width * 4],
                static_cast<std::size_t>(width) * 4);
  }
}

} // namespace

void UISimulatorScreen::addControl(std::string title, char key, std::function<void()> action) {
  // The key is stored in lower case because letterPressed lowers its letter before comparing.
  controls().push_back({std::move(title),
                        static_cast<char>(std::tolower(static_cast<unsigned char>(key))),
                        std::move(action)});
}

UISimulatorScreen::UISimulatorScreen(std::string title, int scriptFd, int status)
    : _title(std::move(title)), _strip(makeStrip()), _scriptFd(scriptFd), _status(status) {
  if (std::shared_ptr<UIWindow> window = UIWindow::keyWindow()) {
    window->layoutIfNeeded();
  }
  if (_scriptFd >= 0 && ::isatty(_scriptFd)) {
    std::cerr << UIEventScript::kPrompt << std::flush;
  }
}

UISimulatorScreen::~UISimulatorScreen() {
  // Ends a script that is still streaming. The descriptor is only forgotten, not closed, so
  // closing it stays with the caller.
  if (_scriptFd >= 0) {
    endScript();
  }
}

int UISimulatorScreen::pixelWidth() const {
  return static_cast<int>(screenBounds().size.width) * kScale;
}

// With 480 points of screen and a strip, 480 + 24 = 504 points, or 1008 pixels at scale 2.
int UISimulatorScreen::pixelHeight() const {
  CGFloat points = screenBounds().size.height + (_strip ? kStripHeight : 0);
  return static_cast<int>(points) * kScale;
}

ImageBitmap UISimulatorScreen::picture() const {
  ImageBitmap picture;
  picture.width = static_cast<std::uint32_t>(pixelWidth());
  picture.height = static_cast<std::uint32_t>(pixelHeight());
  picture.rgba.assign(static_cast<std::size_t>(picture.width) * picture.height * 4, 0);
  for (std::size_t i = 3; i < picture.rgba.size(); i += 4) {
    picture.rgba[i] = 255; // no window: a black screen
  }
  // Without the drawing module the screen stays black, and says why once.
  auto draw = [&](const UIView& root, std::uint32_t top) {
    std::string error;
    if (std::optional<ImageBitmap> drawn = UIRenderModule::render(root, &error)) {
      copyRows(*drawn, &picture, top);
    } else if (static bool told = false; !std::exchange(told, true)) {
      std::cerr << error << '\n';
    }
  };
  if (std::shared_ptr<UIWindow> window = UIWindow::keyWindow()) {
    window->layoutIfNeeded();
    draw(*window, 0);
  }
  if (_strip) {
    // The strip starts at the first pixel row below the screen, matching the split that
    // pointerDown makes.
    draw(*_strip, static_cast<std::uint32_t>(screenBounds().size.height) * kScale);
  }
  return picture;
}

void UISimulatorScreen::pointerDown(int x, int y) {
  CGPoint point = {static_cast<CGFloat>(x) / kScale, static_cast<CGFloat>(y) / kScale};
  CGFloat screenHeight = screenBounds().size.height;
  // Decided at the press and kept until release, so a drag that starts on the strip never reaches
  // the gesture, even if it moves onto the screen. On a 480-point screen, y = 480 already counts
  // as strip.
  _fingerOnStrip = point.y >= screenHeight;
  if (_fingerOnStrip) {
    if (!_strip) {
      return;
    }
    // Button frames are relative to the strip, so the screen's height is taken off first. The
    // action runs on the press, not on the release.
    CGPoint inStrip = {point.x, point.y - screenHeight};
    for (const auto& button : _strip->subviews()) {
      if (CGRectContainsPoint(button->frame(), inStrip)) {
        controls()[static_cast<std::size_t>(button->tag())].action();
        layOut();
      }
    }
    return;
  }
  if (std::shared_ptr<UIWindow> window = UIWindow::keyWindow()) {
    _finger.began(*window, point);
    layOut();
  }
}

void UISimulatorScreen::pointerMoved(int x, int y) {
  if (!_fingerOnStrip) {
    _finger.moved({static_cast<CGFloat>(x) / kScale, static_cast<CGFloat>(y) / kScale});
    layOut();
  }
}

void UISimulatorScreen::pointerUp(int x, int y) {
  if (!_fingerOnStrip) {
    _finger.ended({static_cast<CGFloat>(x) / kScale, static_cast<CGFloat>(y) / kScale});
    layOut();
  }
  _fingerOnStrip = false;
}

// Text is added at the end, as there is no cursor; without an alert that has a text field it is
// dropped.
void UISimulatorScreen::textInput(const std::string& utf8) {
  std::shared_ptr<UIAlertView> alert = frontAlert();
  if (UITextField* field = alert ? alert->textFieldAtIndex(0) : nullptr) {
    field->setText(field->text() + utf8);
  }
}

void UISimulatorScreen::keyPressed(Key key) {
  switch (key) {
  case Key::Return:
    clickAlertButton("OK");
    break;
  case Key::Escape:
    clickAlertButton("Cancel");
    break;
  case Key::Backspace: {
    std::shared_ptr<UIAlertView> alert = frontAlert();
    if (UITextField* field = alert ? alert->textFieldAtIndex(0) : nullptr) {
      std::string text = field->text();
      // One character: the last byte that does not continue a UTF-8 sequence, and its tail.
      std::size_t end = text.size();
      // For "a" followed by the bytes C3 A9, end goes from 3 to 2 because A9 is a continuation
      // byte, and erasing from index 1 leaves "a". Empty text stays empty.
      while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80) {
        --end;
      }
      text.erase(end > 0 ? end - 1 : 0);
      field->setText(std::move(text));
    }
    break;
  }
  }
  layOut();
}

void UISimulatorScreen::letterPressed(char letter) {
  std::shared_ptr<UIAlertView> alert = frontAlert();
  if (alert && alert->textFieldAtIndex(0) != nullptr) {
    return;
  }
  letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  for (const Control& control : controls()) {
    // When two controls share a key, the one added first wins.
    if (control.key == letter) {
      control.action();
      layOut();
      return;
    }
  }
}

void UISimulatorScreen::readScript() {
  if (_scriptFd < 0) {
    return;
  }
  pollfd ready = {_scriptFd, POLLIN, 0};
  // A zero timeout makes this return at once when nothing is waiting, so the caller's event loop
  // is not held up.
  if (::poll(&ready, 1, 0) <= 0) {
    return;
  }
  char buffer[4096];
  ssize_t n = ::read(_scriptFd, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
    return;
  }
  // At the end of input or on a read error, a last line without a newline still runs before the
  // script ends.
  if (n <= 0) {
    if (!_scriptPending.empty()) {
      runScriptLine(std::exchange(_scriptPending, {}));
    }
    endScript();
    return;
  }
  _scriptPending.append(buffer, static_cast<std::size_t>(n));
  std::size_t newline;
  // The descriptor is checked again on each turn because a failing line ends the script, and the
  // lines after it must not run.
  while (_scriptFd >= 0 && (newline = _scriptPending.find('\n')) != std::string::npos) {
    std::string line = _scriptPending.substr(0, newline);
    _scriptPending.erase(0, newline + 1);
    runScriptLine(line);
  }
  // What remains here has no newline yet, so this limit stops an endless line from growing the
  // buffer without bound.
  if (_scriptFd >= 0 && _scriptPending.size() > UIEventScript::kMaximumLineBytes) {
    std::cerr << "events:" << ++_scriptLine << ": " << UIEventScript::lineTooLong() << std::endl;
    _status = 1;
    endScript();
  }
}

void UISimulatorScreen::runScriptLine(const std::string& text) {
  bool typed = _scriptFd >= 0 && ::isatty(_scriptFd);
  if (typed) {
    // Typed at a terminal: a bad line is reported (by runLine) and the next one is read.
    UIEventScript::runLine(text, ++_scriptLine, std::cout, std::cerr);
    std::cerr << UIEventScript::kPrompt << std::flush;
  } else if (_scriptFd >= 0 && !UIEventScript::runLine(text, ++_scriptLine, std::cout, std::cerr)) {
    // Nothing after a failed command runs; the window stays for a look at what went wrong.
    _status = 1;
    endScript();
  }
}

// Can run twice for one script, as when a last unterminated line fails and readScript then ends
// the script too, so it must stay harmless to repeat.
void UISimulatorScreen::endScript() {
  _scriptFd = -1;
  _scriptPending.clear();
  UIEventScript::endStreaming(std::cout);
}
