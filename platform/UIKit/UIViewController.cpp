/*
 * Builds a controller's view on demand and shows one controller's view modally over another's. A
 * presentation links both ways: the presenter owns the presented controller, which points back
 * with a raw pointer. Dismissal and the presenter's destructor clear that pointer, because the
 * presented controller may outlive either.
 */
#include "UIViewController.h"

#include "UIScreen.h"
#include "UIWindow.h"

OBJC_CLASS_IMPLEMENTATION(UIViewController, NSObject)

UIViewController::~UIViewController() {
  if (_presented) {
    _presented->_presenting = nullptr;
  }
}

const std::shared_ptr<UIView>& UIViewController::view() {
  if (!_view) {
    loadView();
    // An overriding loadView may leave no view, so a plain one is made before viewDidLoad runs.
    if (!_view) {
      _view = std::make_shared<UIView>(UIScreen::mainScreen()->applicationFrame());
    }
    viewDidLoad();
  }
  return _view;
}

void UIViewController::loadView() {
  _view = std::make_shared<UIView>(UIScreen::mainScreen()->applicationFrame());
}

void UIViewController::presentModalViewControllerAnimated(
    std::shared_ptr<UIViewController> controller, bool /*animated*/) {
  if (!controller || controller.get() == this || _presented) {
    return;
  }
  // Checking isViewLoaded first avoids building this controller's view just to find its window.
  UIWindow* window = isViewLoaded() ? _view->window() : nullptr;
  std::shared_ptr<UIWindow> key = UIWindow::keyWindow();
  if (window == nullptr) {
    window = key.get();
  }
  if (window == nullptr) {
    return;
  }
  // Both links are set before view() runs, so loadView and viewDidLoad can already read
  // parentViewController.
  _presented = std::move(controller);
  _presented->_presenting = this;
  const std::shared_ptr<UIView>& view = _presented->view();
  view->setFrame(UIScreen::mainScreen()->applicationFrame());
  window->addSubview(view);
  window->layoutIfNeeded();
}

void UIViewController::dismissModalViewControllerAnimated(bool animated) {
  if (!_presented) {
    // The presenter holds the owning link, so a presented controller passes the request up.
    if (_presenting != nullptr) {
      _presenting->dismissModalViewControllerAnimated(animated);
    }
    return;
  }
  // The presented controller may hold the last reference to itself only through us.
  std::shared_ptr<UIViewController> presented = std::move(_presented);
  if (presented->_presented) {
    presented->dismissModalViewControllerAnimated(animated); // its own presentation first
  }
  presented->_presenting = nullptr;
  if (presented->isViewLoaded()) {
    presented->_view->removeFromSuperview();
  }
}
