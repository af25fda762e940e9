// An opaque-or-not RGBA colour, or a pattern that tiles an image.
#pragma once

#include "UIKit/CGGeometry.h"
#include "objc/NSObject.h"

#include <memory>

class UIImage;

class UIColor : public NSObject {
  OBJC_CLASS_INTERFACE(UIColor)

public:
  UIColor(CGFloat r, CGFloat g, CGFloat b, CGFloat a) : red_(r), green_(g), blue_(b), alpha_(a) {}
  explicit UIColor(Ref<UIImage> pattern) : pattern_(std::move(pattern)) {}

  // Components are clamped to 0.0 to 1.0, as the platform does.
  static Ref<UIColor> colorWithRedGreenBlueAlpha(CGFloat red, CGFloat green, CGFloat blue,
                                                 CGFloat alpha);
  static Ref<UIColor> colorWithWhiteAlpha(CGFloat white, CGFloat alpha);
  static Ref<UIColor> colorWithPatternImage(Ref<UIImage> image);
  static Ref<UIColor> whiteColor();
  static Ref<UIColor> blackColor();
  static Ref<UIColor> grayColor();
  static Ref<UIColor> lightGrayColor();
  static Ref<UIColor> darkGrayColor();
  static Ref<UIColor> redColor();
  static Ref<UIColor> greenColor();
  static Ref<UIColor> blueColor();
  static Ref<UIColor> clearColor();

  CGFloat red() const { return red_; }
  CGFloat green() const { return green_; }
  CGFloat blue() const { return blue_; }
  CGFloat alpha() const { return alpha_; }
  // The tiled image of a pattern colour, or nullptr.
  const Ref<UIImage>& patternImage() const { return pattern_; }
  bool isEqual(const NSObject* other) const override;
  // What a message to no colour reaches: clear, with no pattern.
  static const UIColor& nil();
  std::string descriptionText() const override;

private:
  CGFloat red_ = 0, green_ = 0, blue_ = 0, alpha_ = 1;
  Ref<UIImage> pattern_;
};
