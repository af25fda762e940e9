// A rectangle on screen with subviews. The view tree owns its subviews; a subview names its
// superview with a plain pointer.
#pragma once

#include "UIKit/CGGeometry.h"
#include "objc/NSObject.h"

#include <memory>
#include <vector>

class UIColor;
class UIWindow;

class UIView : public NSObject {
  OBJC_CLASS_INTERFACE(UIView)

public:
  explicit UIView(CGRect frame = {});
  ~UIView() override;

  CGRect frame() const { return _frame; }
  void setFrame(CGRect frame);
  // Origin 0, 0 for a plain view (a scroll view puts its content offset there).
  virtual CGRect bounds() const { return {{0, 0}, _frame.size}; }
  const Ref<UIColor>& backgroundColor() const { return _backgroundColor; }
  void setBackgroundColor(Ref<UIColor> color) { _backgroundColor = std::move(color); }
  bool isHidden() const { return _hidden; }
  void setHidden(bool hidden) { _hidden = hidden; }
  bool clipsToBounds() const { return _clipsToBounds; }
  void setClipsToBounds(bool clips) { _clipsToBounds = clips; }
  bool isUserInteractionEnabled() const { return _userInteractionEnabled; }
  void setUserInteractionEnabled(bool enabled) { _userInteractionEnabled = enabled; }
  int tag() const { return _tag; }
  void setTag(int tag) { _tag = tag; }

  // Takes the view out of its old superview; the receiver then owns it.
  void addSubview(const Strong<UIView>& view);
  void removeFromSuperview();
  // Moves a subview in front of its siblings; nothing when it is not a subview.
  void bringSubviewToFront(UIView* view);
  const std::vector<Strong<UIView>>& subviews() const { return _subviews; }
  UIView* superview() const { return _superview; }
  virtual UIWindow* window() const;
  // Host: the owning reference to a view that is in a tree (or otherwise owned).
  Strong<UIView> sharedFromThis() { return std::static_pointer_cast<UIView>(shared_from_this()); }

  // Sends layoutSubviews through the runtime, so a replaced implementation runs.
  void layoutSubviews();
  void setNeedsLayout() { _needsLayout = true; }
  bool needsLayout() const { return _needsLayout; }
  // Lays out the receiver when it needs it, then its subviews.
  void layoutIfNeeded();

  // Points in the receiver's bounds to and from another view's (nullptr: the window's).
  CGPoint convertPointToView(CGPoint point, const UIView* view) const;
  CGPoint convertPointFromView(CGPoint point, const UIView* view) const;
  // The front-most visible, interactive descendant (or the receiver) under the point.
  virtual UIView* hitTest(CGPoint point);
  virtual bool pointInside(CGPoint point) const;

  // Touches, in the receiver's coordinates; unhandled ones go up to the superview. Host: one
  // point each, where the device passes a set of touches and an event.
  virtual void touchesBegan(CGPoint point);
  virtual void touchesMoved(CGPoint point);
  virtual void touchesEnded(CGPoint point);
  virtual void touchesCancelled();

  // Host: what layoutSubviews does for this class; subclasses that lay out register their own
  // with OBJC_LAYOUT_METHOD and call their superclass's explicitly.
  void layoutSubviewsImplementation() {}

protected:
  // The hook for subclasses: a subview was added or removed.
  virtual void didAddSubview(UIView* /*view*/) {}
  virtual void willRemoveSubview(UIView* /*view*/) {}

  CGRect _frame;
  Ref<UIColor> _backgroundColor;
  bool _hidden = false;
  bool _clipsToBounds = false;
  bool _userInteractionEnabled = true;
  bool _needsLayout = true;
  int _tag = 0;
  std::vector<Strong<UIView>> _subviews;
  UIView* _superview = nullptr;
};

// Registers Name::layoutSubviewsImplementation as Name's own layoutSubviews in the runtime.
#define OBJC_LAYOUT_METHOD(Name)                                                                   \
  [[maybe_unused]] static const IMP kLayoutMethod##Name =                                          \
      class_replaceMethod(Name::class_(), sel_registerName("layoutSubviews"),                      \
                          reinterpret_cast<IMP>(+[](id self, SEL) {                                \
                            static_cast<Name*>(self)->Name::layoutSubviewsImplementation();        \
                          }),                                                                      \
                          "v@:");
