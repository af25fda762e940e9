/*
 * Loads a controller's view on first request and shows one controller's view over the window. The
 * presenter owns the presented controller through _presented, which points back with a plain
 * _presenting, so both links are set and cleared together.
 */
#include "UIViewController.h"

#include "UIScreen.h"
#include "UIWindow.h"

OBJC_CLASS_IMPLEMENTATION(UIViewController, NSObject)

UIViewController::~UIViewController() {
  // The presented controller may outlive its presenter, so its plain back pointer is cleared here.
  if (_presented) {
    _presented->_presenting = nullptr;
  }
}

const Strong<UIView>& UIViewController::view() {
  if (!_view) {
    loadView();
    if (!_view) {
      _view = makeObject<UIView>(UIScreen::mainScreen()->applicationFrame());
    }
    // Runs once _view is set, so viewDidLoad can call view() without loading again.
    viewDidLoad();
  }
  return _view;
}

void UIViewController::loadView() {
  _view = makeObject<UIView>(UIScreen::mainScreen()->applicationFrame());
}

void UIViewController::presentModalViewControllerAnimated(Strong<UIViewController> controller,
                                                          bool /*animated*/) {
  if (!controller || controller.get() == this || _presented) {
    return;
  }
  // Asks isViewLoaded() first, so presenting doesn't load the presenter's own view.
  UIWindow* window = isViewLoaded() ? _view->window() : nullptr;
  Strong<UIWindow> key = UIWindow::keyWindow();
  if (window == nullptr) {
    window = key.get();
  }
  if (window == nullptr) {
    return;
  }
  _presented = std::move(controller);
  // Set before view(), so loadView and viewDidLoad already see their parentViewController().
  _presented->_presenting = this;
  const Strong<UIView>& view = _presented->view();
  view->setFrame(UIScreen::mainScreen()->applicationFrame());
  window->addSubview(view);
  window->layoutIfNeeded();
}

void UIViewController::dismissModalViewControllerAnimated(bool animated) {
  if (!_presented) {
    if (_presenting != nullptr) {
      _presenting->dismissModalViewControllerAnimated(animated);
    }
    return;
  }
  // The presented controller may hold the last reference to itself only through us.
  Strong<UIViewController> presented = std::move(_presented);
  if (presented->_presented) {
    presented->dismissModalViewControllerAnimated(animated); // its own presentation first
  }
  presented->_presenting = nullptr;
  if (presented->isViewLoaded()) {
    presented->_view->removeFromSuperview();
  }
}
