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
  explicit UIColor(std::shared_ptr<const UIImage> pattern) : pattern_(std::move(pattern)) {}

  // Components are clamped to 0.0 to 1.0, as the platform does.
  static Strong<UIColor> colorWithRedGreenBlueAlpha(CGFloat red, CGFloat green, CGFloat blue,
                                                    CGFloat alpha);
  static Strong<UIColor> colorWithWhiteAlpha(CGFloat white, CGFloat alpha);
  static Strong<UIColor> colorWithPatternImage(std::shared_ptr<const UIImage> image);
  static Strong<UIColor> whiteColor();
  static Strong<UIColor> blackColor();
  static Strong<UIColor> grayColor();
  static Strong<UIColor> lightGrayColor();
  static Strong<UIColor> darkGrayColor();
  static Strong<UIColor> redColor();
  static Strong<UIColor> greenColor();
  static Strong<UIColor> blueColor();
  static Strong<UIColor> clearColor();

  CGFloat red() const { return red_; }
  CGFloat green() const { return green_; }
  CGFloat blue() const { return blue_; }
  CGFloat alpha() const { return alpha_; }
  // The tiled image of a pattern colour, or nullptr.
  const std::shared_ptr<const UIImage>& patternImage() const { return pattern_; }
  bool isEqual(const NSObject* other) const override;
  std::string descriptionText() const override;

private:
  CGFloat red_ = 0, green_ = 0, blue_ = 0, alpha_ = 1;
  std::shared_ptr<const UIImage> pattern_;
};
