/*
 * Draws a slider in layers: the pale track over a light lower edge, the tinted track up to the
 * thumb, then the thumb. The slider itself supplies the thumb's x, which also decides where the
 * tint ends.
 */
#include "SliderPainter.h"

#include "UIKit/UIColor.h"
#include "UIKit/UISlider.h"

namespace {
constexpr CGFloat kTrackHeight = 9;
constexpr CGFloat kThumbRadius = 11.5;
} // namespace

void SliderPainter::paintBackground(Canvas& canvas, const UIView& view) const {
  fillBackgroundColor(canvas, view);
  const auto& slider = static_cast<const UISlider&>(view);
  CGRect r = localBounds(view);
  CGFloat midY = r.size.height / 2;
  CGFloat thumbX = slider.thumbCenterXForValue(slider.value());
  // The track is centred on the height: in a view 23 high it runs from y 7 to 16.
  CGRect track = CGRectMake(2, midY - kTrackHeight / 2, r.size.width - 4, kTrackHeight);
  CGFloat radius = kTrackHeight / 2;

  // The maximum side, then the tinted minimum side up to the thumb.
  canvas.fillRoundedRect(
      CGRectMake(track.origin.x, track.origin.y + 1, track.size.width, track.size.height), radius,
      {1, 1, 1, 0.5});
  canvas.fillRoundedRectGradient(
      track, radius,
      {{0, rgb255(190, 190, 190)}, {0.5, rgb255(240, 240, 240)}, {1, rgb255(255, 255, 255)}});
  canvas.strokeRoundedRect(track, radius, 1, {0, 0, 0, 0.35});
  RGBA tint = rgb255(40, 110, 225);
  // A colour made from a pattern image is passed over and blue stays. The tint's own alpha is
  // replaced by 1.
  if (const auto& c = slider.minimumTrackTintColor(); c && !c->patternImage()) {
    tint = {c->red(), c->green(), c->blue(), 1};
  }
  {
    Canvas::State state(canvas);
    // The whole track is drawn again under a clip, so its left end stays round and its straight
    // cut is hidden beneath the thumb.
    canvas.clip(CGRectMake(0, 0, thumbX, r.size.height));
    canvas.fillRoundedRectGradient(track, radius,
                                   {{0, tint.mixedWith({0, 0, 0, 1}, 0.35)},
                                    {0.45, tint},
                                    {1, tint.mixedWith({1, 1, 1, 1}, 0.35)}});
    canvas.strokeRoundedRect(track, radius, 1, tint.mixedWith({0, 0, 0, 1}, 0.5).withAlpha(0.8));
  }

  // The thumb is drawn after the clipped scope, as that clip ends at its centre.
  CGPoint c{thumbX, midY};
  canvas.fillCircle({c.x, c.y + 1.5}, kThumbRadius + 0.5, {0, 0, 0, 0.3});
  canvas.fillCircleGradient(c, kThumbRadius, rgb255(255, 255, 255), rgb255(214, 214, 214));
  canvas.strokeCircle(c, kThumbRadius - 0.5, 1, {0, 0, 0, 0.3});
  // This highlight has radius 6.5 and sits 3 higher, so it reaches 9.5 above the centre, inside
  // the thumb's 11.5.
  canvas.fillCircleGradient({c.x, c.y - 3}, kThumbRadius - 5, {1, 1, 1, 0.9}, {1, 1, 1, 0});
}
