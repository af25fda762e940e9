// Manages one view. The view is built by loadView the first time it is asked for.
#pragma once

#include "UIKit/UIView.h"

class UIViewController : public NSObject {
  OBJC_CLASS_INTERFACE(UIViewController)

public:
  UIViewController() = default;
  ~UIViewController() override;

  // Runs loadView the first time, then viewDidLoad.
  const Strong<UIView>& view();
  void setView(Strong<UIView> view) { _view = std::move(view); }
  bool isViewLoaded() const { return _view != nullptr; }
  // Makes a plain view with the main screen's application frame; subclasses replace it.
  virtual void loadView();
  virtual void viewDidLoad() {}

  // Shows the controller's view as the window's front-most subview (frame: the application
  // frame), keeping the controller alive until it is dismissed. There are no animations: the
  // presentation has settled when the call returns.
  void presentModalViewControllerAnimated(Strong<UIViewController> controller, bool animated);
  // Sent to the presenting controller or to the presented one: removes the presented view.
  void dismissModalViewControllerAnimated(bool animated);
  UIViewController* modalViewController() const { return _presented.get(); }
  UIViewController* parentViewController() const { return _presenting; }

private:
  Strong<UIView> _view;
  Strong<UIViewController> _presented;
  UIViewController* _presenting = nullptr;
};
