// An opaque-or-not RGBA colour, or a pattern that tiles an image.
#pragma once

#include "UIKit/CGGeometry.h"
#include "objc/NSObject.h"

#include <memory>

class UIImage;

// A colour has no setters, so one object can be shared between holders without any of them seeing
// it change.
class UIColor : public NSObject {
  OBJC_CLASS_INTERFACE(UIColor)

public:
  // Stores the components exactly as given. Clamping happens in the factories, so code that calls
  // this directly must pass values from 0 to 1.
  UIColor(CGFloat r, CGFloat g, CGFloat b, CGFloat a) : red_(r), green_(g), blue_(b), alpha_(a) {}
  // Leaves the components at their defaults, so a pattern colour reports opaque black from red(),
  // green(), blue() and alpha(). Check patternImage() before relying on them.
  explicit UIColor(std::shared_ptr<const UIImage> pattern) : pattern_(std::move(pattern)) {}

  // Components are clamped to 0.0 to 1.0, as the platform does.
  static std::shared_ptr<UIColor> colorWithRedGreenBlueAlpha(CGFloat red, CGFloat green,
                                                             CGFloat blue, CGFloat alpha);
  // A grey: the one white value is used for red, green and blue.
  static std::shared_ptr<UIColor> colorWithWhiteAlpha(CGFloat white, CGFloat alpha);
  static std::shared_ptr<UIColor> colorWithPatternImage(std::shared_ptr<const UIImage> image);
  static std::shared_ptr<UIColor> whiteColor();
  static std::shared_ptr<UIColor> blackColor();
  static std::shared_ptr<UIColor> grayColor();
  static std::shared_ptr<UIColor> lightGrayColor();
  static std::shared_ptr<UIColor> darkGrayColor();
  static std::shared_ptr<UIColor> redColor();
  static std::shared_ptr<UIColor> greenColor();
  static std::shared_ptr<UIColor> blueColor();
  static std::shared_ptr<UIColor> clearColor();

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
  // Null for a plain colour. Shared ownership keeps the image alive as long as the colour.
  std::shared_ptr<const UIImage> pattern_;
};
