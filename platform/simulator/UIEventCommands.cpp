/*
 * Carries out the commands of an event script against the key window. One table maps each command
 * name to its argument counts and its runner; the counts and checkArguments must have passed
 * before run, because the runners index the arguments and ignore the result of parsing numbers.
 * Runners find their views by walking the visible tree front to back. Those that touch the screen
 * share one finger, which stays down between commands until touch-up lifts it or endScript cancels
 * it.
 */
#include "UIEventCommands.h"

#include "UIKit/UIAlertView.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIImagePickerController.h"
#include "UIKit/UILabel.h"
#include "UIKit/UISlider.h"
#include "UIKit/UITableView.h"
#include "UIKit/UITableViewCell.h"
#include "UIKit/UITextField.h"
#include "UIKit/UIWindow.h"
#include "UIKit/internal/UIImagePickerView.h"
#include "UIKit/internal/UITableViewCellDeleteConfirmationControl.h"
#include "UIKit/internal/UITableViewCellEditControl.h"
#include "simulator/UIImagePickerControllerTestApi.h"
#include "simulator/UIRenderModule.h"
#include "simulator/UIScrollViewTestApi.h"
#include "simulator/UISliderTestApi.h"
#include "simulator/UITableViewTestApi.h"
#include "simulator/UIViewDump.h"
#include "simulator/UIViewTestApi.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <ostream>

namespace {

using Command = UIEventScript::Command;

// Returns false so that a caller can report and give up in a single return statement; with a null
// error the message is dropped.
bool fail(std::string* error, std::string what) {
  if (error != nullptr) {
    *error = std::move(what);
  }
  return false;
}

std::string quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// The whole text must be one finite number: "12" passes, while "", "inf" and "12px" fail. After
// "12px" the value already holds 12, so it must not be used when this returns false. The machine's
// locale plays no part in from_chars.
bool parseNumber(const std::string& text, double* value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *value);
  return ec == std::errc() && ptr == end && std::isfinite(*value);
}

// --- Finding views -------------------------------------------------------------------------

bool isShown(const UIView* view) {
  // One hidden ancestor is enough to hide a view, so the walk goes up to the root.
  for (const UIView* v = view; v != nullptr; v = v->superview()) {
    if (v->isHidden()) {
      return false;
    }
  }
  return true;
}

// Starts from the bounds origin, not from 0, 0, because a scrolled view's top left corner is at
// its bounds origin in its own coordinates.
CGRect rectInWindow(const UIView& view) {
  CGRect b = view.bounds();
  CGPoint origin = view.convertPointToView(b.origin, nullptr);
  return {origin, b.size};
}

// Rectangles that do not meet give a size of 0, never a negative one: x 0 to 10 against x 20 to 30
// gives width max(0, 10 - 20) = 0.
CGRect intersection(CGRect a, CGRect b) {
  CGFloat x0 = std::max(a.origin.x, b.origin.x), y0 = std::max(a.origin.y, b.origin.y);
  CGFloat x1 = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width);
  CGFloat y1 = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height);
  return CGRectMake(x0, y0, std::max<CGFloat>(0, x1 - x0), std::max<CGFloat>(0, y1 - y0));
}

// The part of the view on screen: clipped by the window and every ancestor that clips.
CGRect visibleRect(const UIView& view) {
  CGRect r = rectInWindow(view);
  for (const UIView* v = view.superview(); v != nullptr; v = v->superview()) {
    if (v->clipsToBounds() || v->superview() == nullptr) {
      r = intersection(r, rectInWindow(*v));
    }
  }
  return r;
}

bool isVisible(const UIView& view) {
  CGRect r = visibleRect(view);
  return isShown(&view) && r.size.width > 0 && r.size.height > 0;
}

// Every visible view under root, front-most first.
void frontToBack(UIView& root, const std::function<bool(UIView&)>& visit, bool* stop) {
  // A hidden view ends the search of its whole subtree. One that is only off screen does not,
  // since its subviews may reach outside it and still be visible.
  if (root.isHidden() || *stop) {
    return;
  }
  const auto& children = root.subviews();
  // Later subviews lie on top, so they come first, and a view comes after all its subviews. The
  // visitor must not add or remove views, as the loop holds iterators into the live list.
  for (auto it = children.rbegin(); it != children.rend() && !*stop; ++it) {
    frontToBack(**it, visit, stop);
  }
  if (!*stop && isVisible(root) && visit(root)) {
    *stop = true;
  }
}

// Gives the first visible T that accept agrees to, or nullptr. The pointer owns nothing, so a
// caller whose next step may remove the view has to hold a shared_ptr to it.
template <class T> T* frontMost(UIView& root, const std::function<bool(T&)>& accept) {
  T* found = nullptr;
  bool stop = false;
  frontToBack(
      root,
      [&](UIView& v) {
        auto* t = dynamic_cast<T*>(&v);
        if (t != nullptr && accept(*t)) {
          found = t;
          return true;
        }
        return false;
      },
      &stop);
  return found;
}

// The text must match exactly, and only labels and buttons can match.
bool showsText(UIView& view, const std::string& text) {
  if (auto* label = dynamic_cast<UILabel*>(&view)) {
    return label->text() == text;
  }
  if (auto* button = dynamic_cast<UIButton*>(&view)) {
    return button->currentTitle() == text;
  }
  return false;
}

// A match has an index path and a table as its direct superview. Callers rely on both: runSwipe
// casts the superview without checking and passes the index path on.
UITableViewCell* rowWithText(UIWindow& window, const std::string& text) {
  return frontMost<UITableViewCell>(window, [&](UITableViewCell& cell) {
    return cell.textLabel()->text() == text && cell.indexPath() != nullptr &&
           dynamic_cast<UITableView*>(cell.superview()) != nullptr;
  });
}

// Looks at direct children only, first added first, and does not ask whether they are visible.
template <class T> T* subviewOfClass(UIView& view) {
  for (const auto& child : view.subviews()) {
    if (auto* t = dynamic_cast<T*>(child.get())) {
      return t;
    }
  }
  return nullptr;
}

// The picker's controller is reached through its view, so a picker whose view is not visible does
// not count as presented.
UIImagePickerController* presentedPicker(UIWindow& window) {
  auto* view = frontMost<UIImagePickerView>(
      window, [](UIImagePickerView& v) { return v.controller() != nullptr; });
  return view != nullptr ? view->controller() : nullptr;
}

// --- Touches -------------------------------------------------------------------------------

struct Finger {
  // Weak, so that a view removed while the finger is down can go away; touchUp then lifts the
  // finger without telling anyone.
  std::weak_ptr<NSObject> view;
  CGPoint point; // in the window's coordinates
};
std::optional<Finger>& finger() {
  // The one finger of the process. It outlives each command, which is how touch-down and touch-up
  // work as a pair.
  static std::optional<Finger> f;
  return f;
}

// True when the two are the same view or one contains the other. A touch aimed at a button's title
// may hit the button around it, and one aimed at a container may hit something inside; both count
// as reaching the target.
bool isRelated(const UIView* a, const UIView* b) {
  for (const UIView* v = a; v != nullptr; v = v->superview()) {
    if (v == b) {
      return true;
    }
  }
  for (const UIView* v = b; v != nullptr; v = v->superview()) {
    if (v == a) {
      return true;
    }
  }
  return false;
}

// Puts the finger down at a point in window coordinates. Without a target, whatever is hit takes
// the touch; with one, the touch is refused when an unrelated view is in the way, and the error
// names that view's class.
bool touchDownAt(UIWindow& window, CGPoint point, const UIView* target, const std::string& what,
                 std::string* error) {
  if (finger()) {
    return fail(error, "a finger is already down (touch-up first)");
  }
  UIView* hit = window.hitTest(point);
  if (hit == nullptr) {
    return fail(error, "nothing on screen at " + what);
  }
  const UIView* cover = target != nullptr && !isRelated(hit, target) ? hit : nullptr;
  // The window is an ancestor of the views in it, so the test above accepts it for any of them.
  // The front-most subview is therefore checked separately.
  if (cover == nullptr && target != nullptr && hit == &window) {
    // A modal alert swallows the touch at the window itself.
    auto* alert = dynamic_cast<const UIAlertView*>(window.subviews().back().get());
    cover = alert != nullptr && !isRelated(alert, target) ? alert : nullptr;
  }
  if (cover != nullptr) {
    return fail(error, "the view that shows " + what + " is covered by a " +
                           class_getName(cover->runtimeClass()));
  }
  // Holds the view while its own handler runs, since the handler may take it out of the tree.
  std::shared_ptr<NSObject> keep = hit->shared_from_this();
  finger() = Finger{keep, point};
  // The finger is recorded before the handler is called, so code run from the handler already
  // finds it down.
  hit->touchesBegan(hit->convertPointFromView(point, nullptr));
  return true;
}

bool touchUp(std::string* error) {
  if (!finger()) {
    return fail(error, "no finger is down (touch-down first)");
  }
  // Copied and cleared before the handler runs, so the finger is up even if the view is gone, and
  // a new touch can begin from inside the handler.
  Finger f = *finger();
  finger().reset();
  std::shared_ptr<NSObject> keep = f.view.lock();
  if (auto* view = dynamic_cast<UIView*>(keep.get())) {
    // The touch ends at the window point where it began. It is converted only now, so a view that
    // has moved meanwhile gets a different local point, possibly outside its bounds.
    view->touchesEnded(view->convertPointFromView(f.point, nullptr));
  }
  return true;
}

CGPoint centre(CGRect r) {
  return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

// The point of a "TEXT" or "X Y" argument list, and the view it names.
bool locate(UIWindow& window, const std::vector<std::string>& args, CGPoint* point, UIView** target,
            std::string* what, std::string* error) {
  // Two arguments are coordinates and name no view, so touchDownAt makes no check for a cover. One
  // argument is a text.
  if (args.size() == 2) {
    double x = 0, y = 0;
    // The result can be ignored because checkArguments has already accepted both numbers.
    parseNumber(args[0], &x);
    parseNumber(args[1], &y);
    *point = {x, y};
    *target = nullptr;
    *what = args[0] + " " + args[1];
    return true;
  }
  const std::string& text = args[0];
  UIView* view = frontMost<UIView>(window, [&](UIView& v) { return showsText(v, text); });
  if (view == nullptr) {
    return fail(error, "no visible view shows " + quoted(text));
  }
  *point = centre(visibleRect(*view));
  *target = view;
  *what = quoted(text);
  return true;
}

// Taps the centre of the part of the view that is on screen, so a row half scrolled out of its
// table is still hit. Fails without touching anything when another view covers that point.
bool tapView(UIWindow& window, UIView& view, const std::string& what, std::string* error) {
  // The touch-down and the layout after it may drop the last other reference to the view.
  std::shared_ptr<NSObject> keep = view.shared_from_this();
  if (!touchDownAt(window, centre(visibleRect(view)), &view, what, error)) {
    return false;
  }
  // Applies layout changes caused by the touch-down before the finger lifts.
  window.layoutIfNeeded();
  return touchUp(error);
}

// --- The commands --------------------------------------------------------------------------

using Runner = bool (*)(UIWindow&, const Command&, std::ostream&, std::string*);

bool runTap(UIWindow& window, const Command& c, std::ostream&, std::string* error) {
  CGPoint point;
  UIView* target = nullptr;
  std::string what;
  if (!locate(window, c.args, &point, &target, &what, error) ||
      !touchDownAt(window, point, target, what, error)) {
    return false;
  }
  // Same order as in tapView: down, layout, up.
  window.layoutIfNeeded();
  return touchUp(error);
}

bool runTouchDown(UIWindow& window, const Command& c, std::ostream&, std::string* error) {
  CGPoint point;
  UIView* target = nullptr;
  std::string what;
  return locate(window, c.args, &point, &target, &what, error) &&
         touchDownAt(window, point, target, what, error);
}

bool runTouchUp(UIWindow&, const Command&, std::ostream&, std::string* error) {
  return touchUp(error);
}

// Needs a real accessory view; the symbols a row's painter draws for its accessory type are not
// views and cannot be tapped this way.
bool runAccessory(UIWindow& window, const Command& c, std::ostream&, std::string* error) {
  UITableViewCell* cell = rowWithText(window, c.args[0]);
  if (cell == nullptr) {
    return fail(error, "no visible row shows " + quoted(c.args[0]));
  }
  UIView* accessory = cell->accessoryView().get();
  if (accessory == nullptr || !isVisible(*accessory)) {
    return fail(error, "the row " + quoted(c.args[0]) + " has no accessory view");
  }
  return tapView(window, *accessory, "the accessory of " + quoted(c.args[0]), error);
}

bool runSlide(UIWindow& window, const Command& c, std::ostream&, std::string* error) {
  double n = 0, value = 0;
  parseNumber(c.args[0], &n);
  parseNumber(c.args[1], &value);
  std::vector<UISlider*> sliders;
  bool stop = false;
  frontToBack(
      window,
      [&](UIView& v) {
        if (auto* s = dynamic_cast<UISlider*>(&v)) {
          sliders.push_back(s);
        }
        // Never stops the walk, so that it collects each visible slider.
        return false;
      },
      &stop);
  // For sliders A and B added in that order the walk yields B, A; reversed, number 1 is A.
  std::reverse(sliders.begin(), sliders.end()); // first added first
  // Compared as a double, so that a huge N is turned down before it is cast to an index.
  if (n > static_cast<double>(sliders.size())) {
    return fail(error, "there is no visible slider " + c.args[0] + " (" +
                           std::to_string(sliders.size()) + " on screen)");
  }
  // N is at least 1 and whole, as checkArguments made sure, so the index cannot fall below 0.
  UISlider* slider = sliders[static_cast<std::size_t>(n) - 1];
  CGRect r = visibleRect(*slider);
  // The drag below goes to the slider directly and not through a touch, so a cover has to be
  // looked for here.
  UIView* hit = window.hitTest(centre(r));
  if (hit == nullptr || !isRelated(hit, slider)) {
    return fail(error, "slider " + c.args[0] + " is covered by a " +
                           (hit != nullptr ? class_getName(object_getClass(hit)) : "nothing"));
  }
  if (!slider->isEnabled()) {
    return fail(error, "slider " + c.args[0] + " is disabled");
  }
  // Changing the value may run code that removes the slider.
  std::shared_ptr<NSObject> keep = slider->shared_from_this();
  UISliderTestApi(*slider).dragToValue(static_cast<float>(value));
  return true;
}

bool runType(UIWindow& window, const Command& c, std::ostream&, std::string* error) {
  UIAlertView* alert = frontMost<UIAlertView>(
      window, [](UIAlertView& a) { return a.textFieldAtIndex(0) != nullptr; });
  if (alert == nullptr) {
    return fail(error, "no alert with a text field is showing");
  }
  // Sets the whole text of the alert's first field at once, replacing what was there; no touch is
  // involved.
  alert->textFieldAtIndex(0)->setText(c.args[0]);
  return true;
}

bool runScroll(UIWindow& window, const Command& c, std::ostream&, std::string* error) {
  double dy = 0;
  parseNumber(c.args[0], &dy);
  // With several tables on screen, the front-most one is scrolled.
  UITableView* table = frontMost<UITableView>(window, [](UITableView&) { return true; });
  if (table == nullptr) {
    return fail(error, "no table view is on screen");
  }
  UIScrollViewTestApi(*table).scrollBy(dy);
  return true;
}

bool runSwipe(UIWindow& window, const Command& c, std::ostream&, std::string* error) {
  UITableViewCell* cell = rowWithText(window, c.args[0]);
  if (cell == nullptr) {
    return fail(error, "no visible row shows " + quoted(c.args[0]));
  }
  // The cast holds because rowWithText returns only cells whose superview is a table.
  auto* table = static_cast<UITableView*>(cell->superview());
  std::string reason;
  if (!UITableViewTestApi(*table).swipeRowAtIndexPath(cell->indexPath(), &reason)) {
    return fail(error, "swipe " + quoted(c.args[0]) + ": " + reason);
  }
  return true;
}

// Deletes in up to two taps: the first on the row's edit control, which has to bring up the
// confirmation, the second on the confirmation itself. A row that already shows its confirmation
// goes straight to the second tap.
bool runDelete(UIWindow& window, const Command& c, std::ostream&, std::string* error) {
  const std::string& text = c.args[0];
  UITableViewCell* cell = rowWithText(window, text);
  if (cell == nullptr) {
    return fail(error, "no visible row shows " + quoted(text));
  }
  // The cell is used again after the first tap, which may change the table.
  std::shared_ptr<NSObject> keep = cell->shared_from_this();
  if (subviewOfClass<UITableViewCellDeleteConfirmationControl>(*cell) == nullptr) {
    auto* control = subviewOfClass<UITableViewCellEditControl>(*cell);
    if (control == nullptr) {
      return fail(error, "the row " + quoted(text) + " has no delete control");
    }
    if (!tapView(window, *control, "the delete control of " + quoted(text), error)) {
      return false;
    }
    window.layoutIfNeeded();
  }
  // Looked up afresh, because the control may have been added by the tap or by the layout pass
  // just before.
  auto* confirm = subviewOfClass<UITableViewCellDeleteConfirmationControl>(*cell);
  if (confirm == nullptr) {
    return fail(error, "the row " + quoted(text) + " shows no delete confirmation");
  }
  return tapView(window, *confirm, "the delete confirmation of " + quoted(text), error);
}

bool runPick(UIWindow& window, const Command& c, std::ostream&, std::string* error) {
  UIImagePickerController* picker = presentedPicker(window);
  if (picker == nullptr) {
    return fail(error, "no image picker is showing");
  }
  // Choosing a photo may dismiss the picker, which is still asked about its edit step afterwards.
  std::shared_ptr<NSObject> keep = picker->shared_from_this();
  UIImagePickerControllerTestApi user(*picker);
  if (!user.choosePhotoNamed(c.args[0], error)) {
    return false;
  }
  // When the choice leads to an edit step, that step is confirmed too, so one command finishes the
  // pick.
  return !user.isShowingEditStep() || user.confirmEditStep(error);
}

bool runCancel(UIWindow& window, const Command&, std::ostream&, std::string* error) {
  UIImagePickerController* picker = presentedPicker(window);
  if (picker == nullptr) {
    return fail(error, "no image picker is showing");
  }
  // Keeps the picker alive while cancelling runs, even if that releases it elsewhere.
  std::shared_ptr<NSObject> keep = picker->shared_from_this();
  UIImagePickerControllerTestApi(*picker).cancel();
  return true;
}

bool runLayout(UIWindow& window, const Command&, std::ostream&, std::string*) {
  UIViewTestApi(window).layoutTreeAgain();
  return true;
}

bool runDump(UIWindow& window, const Command&, std::ostream& out, std::string* error) {
  out << UIViewDump::dump(window) << '\n';
  // Flushed so that a program reading the output gets the dump at once, and so that a failed write
  // shows in the stream's state below.
  out.flush();
  return out.good() || fail(error, "cannot write the dump");
}

bool runShot(UIWindow& window, const Command& c, std::ostream&, std::string* error) {
  std::string reason;
  if (!UIRenderModule::writePNG(window, c.args[0], &reason)) {
    return fail(error, "shot " + quoted(c.args[0]) + ": " + reason);
  }
  return true;
}

struct Builtin {
  UIEventCommands::Arity arity;
  Runner runner;
};

const std::map<std::string, Builtin, std::less<>>& builtins() {
  // Each entry holds the fewest and the most arguments, then the runner: tap takes one (a text) or
  // two (X and Y), touch-up takes none. A new command needs an entry here, and a case in
  // checkArguments if its arguments are numbers.
  static const std::map<std::string, Builtin, std::less<>> table = {
      {"tap", {{1, 2}, runTap}},          {"touch-down", {{1, 2}, runTouchDown}},
      {"touch-up", {{0, 0}, runTouchUp}}, {"accessory", {{1, 1}, runAccessory}},
      {"slide", {{2, 2}, runSlide}},      {"type", {{1, 1}, runType}},
      {"scroll", {{1, 1}, runScroll}},    {"swipe", {{1, 1}, runSwipe}},
      {"delete", {{1, 1}, runDelete}},    {"pick", {{1, 1}, runPick}},
      {"cancel", {{0, 0}, runCancel}},    {"layout", {{0, 0}, runLayout}},
      {"dump", {{0, 0}, runDump}},        {"shot", {{1, 1}, runShot}},
  };
  return table;
}

} // namespace

// The pointer leads into the static table and stays valid until exit; nullptr means that no
// command has this name.
const UIEventCommands::Arity* UIEventCommands::find(const std::string& name) {
  auto it = builtins().find(name);
  return it == builtins().end() ? nullptr : &it->second.arity;
}

// Checks the form of the arguments without looking at the screen. Their count must already be
// within the command's range, because they are indexed here without a look at the size.
bool UIEventCommands::checkArguments(const Command& c, std::string* error) {
  double value = 0;
  auto number = [&](std::size_t i, const char* what) {
    return parseNumber(c.args[i], &value) ||
           fail(error, c.name + ": " + what + " must be a number, not " + quoted(c.args[i]));
  };
  // Only the form with two arguments is numeric; a single argument is a text and may be anything.
  if ((c.name == "tap" || c.name == "touch-down") && c.args.size() == 2) {
    return number(0, "X") && number(1, "Y");
  }
  if (c.name == "scroll") {
    return number(0, "DY");
  }
  if (c.name == "slide") {
    // 0 fails the second test, and 2.5 the third, as its floor is 2.
    if (!parseNumber(c.args[0], &value) || value < 1 || value != std::floor(value)) {
      return fail(error, "slide: N must be a whole number from 1, not " + quoted(c.args[0]));
    }
    return number(1, "VALUE");
  }
  if (c.name == "shot" && c.args[0].empty()) {
    return fail(error, "shot: FILE must not be empty");
  }
  return true;
}

// Lifts a finger the script left down, which would otherwise block the next touch-down. The view
// is told that the touch was cancelled, not that it ended, so it can tell this from a finished
// tap.
void UIEventCommands::endScript() {
  if (!finger()) {
    return;
  }
  std::shared_ptr<NSObject> keep = finger()->view.lock();
  // Cleared first, so the finger is gone even when its view no longer exists.
  finger().reset();
  if (auto* view = dynamic_cast<UIView*>(keep.get())) {
    view->touchesCancelled();
  }
}

// Runs one command and returns false with a reason when it fails. The shared pointer to the window
// keeps it alive until the runner is done, even if the command replaces the key window.
bool UIEventCommands::run(const Command& c, std::ostream& out, std::string* error) {
  auto it = builtins().find(c.name);
  if (it == builtins().end()) {
    return fail(error, "unknown command " + quoted(c.name));
  }
  std::shared_ptr<UIWindow> window = UIWindow::keyWindow();
  if (!window) {
    return fail(error, "there is no key window");
  }
  // Runners work from the positions of views, so changes left by the previous command have to be
  // laid out first.
  window->layoutIfNeeded();
  return it->second.runner(*window, c, out, error);
}
