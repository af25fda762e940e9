/*
 * Chooses a button's look from where it stands in the view tree, then paints its shape and title.
 * The enclosing action sheet, alert or image picker is tested before the button's type, which
 * decides alone only outside those three. The styles painted here lay their fills from back to
 * front and, except for the disclosure button, end with the shared title helper; photo buttons are
 * handed to ImagePickerPainter. The sheet and alert styles look up their enclosing view again and
 * use it unchecked, so they must be called only for a button that has one.
 */
#include "ButtonPainter.h"

#include "ImagePickerPainter.h"
#include "TextPainter.h"
#include "ViewContext.h"

#include "UIKit/UIActionSheet.h"
#include "UIKit/UIAlertView.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIColor.h"
#include "UIKit/internal/UIImagePickerView.h"

namespace {

// Shared by the highlighted states of rounded-rectangle and sheet buttons, so a change here shows
// in both.
const RGBA kSelectionTop = rgb255(5, 140, 245);
const RGBA kSelectionBottom = rgb255(1, 93, 230);

// A pattern colour has no single RGBA to offer, so it is treated like a missing one and gives the
// fallback.
RGBA rgbaOf(const std::shared_ptr<const UIColor>& color, RGBA fallback) {
  if (!color || color->patternImage()) {
    return fallback;
  }
  return {color->red(), color->green(), color->blue(), color->alpha()};
}

void title(Canvas& canvas, const UIButton& button, CGRect rect, CGFloat size, RGBA color,
           std::optional<TextPainter::Shadow> shadow = std::nullopt) {
  TextPainter::Style style;
  style.size = size;
  style.bold = true;
  style.color = color;
  style.alignment = TextPainter::Alignment::Center;
  style.shadow = shadow;
  // Keeps 4 points free at each side, so a 100-point button leaves 92 for its title.
  CGRect inset =
      CGRectMake(rect.origin.x + 4, rect.origin.y, rect.size.width - 8, rect.size.height);
  TextPainter::draw(canvas, button.currentTitle(), inset, style);
}

} // namespace

void ButtonPainter::paintBackground(Canvas& canvas, const UIView& view) const {
  // The cast is unchecked: this painter must be given only views that are UIButtons.
  const auto& button = static_cast<const UIButton&>(view);
  CGRect rect = localBounds(view);
  if (ViewContext::enclosing<UIActionSheet>(button) != nullptr) {
    paintSheetButton(canvas, button, rect);
  } else if (ViewContext::enclosing<UIAlertView>(button) != nullptr) {
    paintAlertButton(canvas, button, rect);
  } else if (const auto* picker = ViewContext::enclosing<UIImagePickerView>(button)) {
    // A photo is a custom button directly under the picker. One nested deeper, or of another type,
    // is drawn as a bar button.
    if (button.buttonType() == UIButtonTypeCustom && button.superview() == picker) {
      ImagePickerPainter::paintPhotoButton(canvas, *picker, button, rect);
    } else {
      paintBarButton(canvas, button, rect);
    }
  } else if (button.buttonType() == UIButtonTypeRoundedRect) {
    paintRoundedRect(canvas, button, rect);
  } else if (button.buttonType() == UIButtonTypeDetailDisclosure) {
    paintDetailDisclosure(canvas, rect, button.isHighlighted());
  } else {
    paintCustom(canvas, button, rect);
  }
}

void ButtonPainter::paintRoundedRect(Canvas& canvas, const UIButton& button, CGRect rect) {
  constexpr CGFloat kRadius = 9;
  // The highlighted look is complete in itself: its title is white whatever titleColor says, and
  // it has no light edge below.
  if (button.isHighlighted()) {
    canvas.fillRoundedRectGradient(rect, kRadius, {{0, kSelectionTop}, {1, kSelectionBottom}});
    canvas.strokeRoundedRect(rect, kRadius, 1, rgb255(20, 60, 150));
    title(canvas, button, rect, 15, {1, 1, 1, 1});
    return;
  }
  // This copy sits a point lower and the face over it is a point shorter, so a light edge shows
  // beneath: on a 44-point button the face ends at 43 and the edge at 45.
  canvas.fillRoundedRect(
      CGRectMake(rect.origin.x, rect.origin.y + 1, rect.size.width, rect.size.height), kRadius,
      {1, 1, 1, 0.6});
  canvas.fillRoundedRectGradient(
      CGRectMake(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height - 1), kRadius,
      {{0, rgb255(255, 255, 255)}, {1, rgb255(244, 244, 244)}});
  canvas.strokeRoundedRect(
      CGRectMake(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height - 1), kRadius, 1,
      rgb255(150, 150, 150));
  title(canvas, button, rect, 15, rgbaOf(button.titleColor(), rgb255(50, 79, 133)));
}

// rect gives only the centre; the circle has a fixed size and does not shrink to fit a smaller
// rect.
void ButtonPainter::paintDetailDisclosure(Canvas& canvas, CGRect rect, bool highlighted) {
  CGPoint c{rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2};
  constexpr CGFloat kRadius = 11;
  // Largest first, since each circle covers the middle of the one before: a shadow of radius 12
  // set a point lower, white at 11.5, then blue at 9.5, which leaves a white ring 2 points wide.
  canvas.fillCircle({c.x, c.y + 1}, kRadius + 1, {0, 0, 0, 0.3});
  canvas.fillCircle(c, kRadius + 0.5, {1, 1, 1, 1});
  RGBA top = highlighted ? rgb255(30, 80, 170) : rgb255(88, 148, 240);
  RGBA bottom = highlighted ? rgb255(10, 40, 120) : rgb255(20, 90, 210);
  canvas.fillCircleGradient(c, kRadius - 1.5, top, bottom);
  canvas.strokePolyline({{c.x - 2.5, c.y - 5}, {c.x + 2.5, c.y}, {c.x - 2.5, c.y + 5}}, 2.6,
                        {1, 1, 1, 1});
}

void ButtonPainter::paintSheetButton(Canvas& canvas, const UIButton& button, CGRect rect) {
  const auto* sheet = ViewContext::enclosing<UIActionSheet>(button);
  // Compared with the sheet's button indices below, so a button's tag must hold its index in the
  // sheet.
  int index = button.tag();
  constexpr CGFloat kRadius = 10;
  RGBA top, bottom, text;
  std::optional<TextPainter::Shadow> shadow;
  // The order settles overlaps: the highlight wins over the destructive look, and that wins over
  // cancel.
  if (button.isHighlighted()) {
    top = kSelectionTop;
    bottom = kSelectionBottom;
    text = {1, 1, 1, 1};
    shadow = TextPainter::Shadow{{0, 0, 0, 0.5}, 0, -1};
  } else if (index == sheet->destructiveButtonIndex()) {
    top = rgb255(235, 100, 100);
    bottom = rgb255(190, 20, 25);
    text = {1, 1, 1, 1};
    shadow = TextPainter::Shadow{{0, 0, 0, 0.5}, 0, -1};
  } else if (index == sheet->cancelButtonIndex()) {
    top = rgb255(95, 98, 104);
    bottom = rgb255(35, 37, 42);
    text = {1, 1, 1, 1};
    shadow = TextPainter::Shadow{{0, 0, 0, 0.6}, 0, -1};
  } else {
    top = rgb255(255, 255, 255);
    bottom = rgb255(214, 216, 220);
    text = {0, 0, 0, 1};
    shadow = TextPainter::Shadow{{1, 1, 1, 0.8}, 0, 1};
  }
  canvas.fillRoundedRect(
      CGRectMake(rect.origin.x, rect.origin.y + 1, rect.size.width, rect.size.height), kRadius,
      {1, 1, 1, 0.25});
  // Two stops at 0.5 make the colour jump halfway down, which reads as gloss. On a plain button,
  // red runs from 255 to about 237, drops to about 230, and ends at 214.
  canvas.fillRoundedRectGradient(rect, kRadius,
                                 {{0, top},
                                  {0.5, top.mixedWith(bottom, 0.45)},
                                  {0.5, top.mixedWith(bottom, 0.6)},
                                  {1, bottom}});
  canvas.strokeRoundedRect(rect, kRadius, 1, {0, 0, 0, 0.7});
  title(canvas, button, rect, 19, text, shadow);
}

void ButtonPainter::paintAlertButton(Canvas& canvas, const UIButton& button, CGRect rect) {
  const auto* alert = ViewContext::enclosing<UIAlertView>(button);
  // A lone button never counts as cancel, so an alert with one button keeps the brighter fill even
  // if the index matches.
  bool isCancel = button.tag() == alert->cancelButtonIndex() && alert->numberOfButtons() > 1;
  constexpr CGFloat kRadius = 5;
  // Sets the opacity of the white laid over the box, which shows through. At 0.24 the four stops
  // below come to 0.34, 0.168, 0.084 and 0.12.
  double light = button.isHighlighted() ? 0.45 : (isCancel ? 0.12 : 0.24);
  canvas.fillRoundedRect(rect, kRadius, {0, 0, 0, 0.35});
  canvas.fillRoundedRectGradient(rect, kRadius,
                                 {{0, {1, 1, 1, light + 0.1}},
                                  {0.5, {1, 1, 1, light * 0.7}},
                                  {0.5, {1, 1, 1, light * 0.35}},
                                  {1, {1, 1, 1, light * 0.5}}});
  canvas.strokeRoundedRect(rect, kRadius, 1, {0, 0, 0, 0.55});
  // One point further in with a radius one smaller, so the light line's corners run parallel to
  // the dark border's.
  canvas.strokeRoundedRect(
      CGRectMake(rect.origin.x + 1, rect.origin.y + 1, rect.size.width - 2, rect.size.height - 2),
      kRadius - 1, 0.6, {1, 1, 1, 0.3});
  title(canvas, button, rect, 18, {1, 1, 1, 1}, TextPainter::Shadow{{0, 0, 0, 0.5}, 0, -1});
}

void ButtonPainter::paintBarButton(Canvas& canvas, const UIButton& button, CGRect rect) {
  constexpr CGFloat kRadius = 5;
  RGBA base = rgbaOf(button.backgroundColor(), rgb255(89, 115, 153));
  if (button.isHighlighted()) {
    // Darkened before the stops are derived from it, so the whole gradient dims together; a
    // component of 1 becomes 0.7.
    base = base.mixedWith({0, 0, 0, 1}, 0.3);
  }
  canvas.fillRoundedRect(
      CGRectMake(rect.origin.x, rect.origin.y + 1, rect.size.width, rect.size.height), kRadius,
      {1, 1, 1, 0.25});
  canvas.fillRoundedRectGradient(rect, kRadius,
                                 {{0, base.mixedWith({1, 1, 1, 1}, 0.3)},
                                  {0.5, base.mixedWith({1, 1, 1, 1}, 0.08)},
                                  {0.5, base},
                                  {1, base.mixedWith({0, 0, 0, 1}, 0.1)}});
  canvas.strokeRoundedRect(rect, kRadius, 1, {0, 0, 0, 0.5});
  title(canvas, button, rect, 12.5, {1, 1, 1, 1}, TextPainter::Shadow{{0, 0, 0, 0.5}, 0, -1});
}

void ButtonPainter::paintCustom(Canvas& canvas, const UIButton& button, CGRect rect) {
  fillBackgroundColor(canvas, button);
  if (button.isHighlighted()) {
    // The veil goes over the background but under the title, which keeps its full colour while
    // pressed.
    canvas.fillRect(rect, {0, 0, 0, 0.2});
  }
  title(canvas, button, rect, 15, rgbaOf(button.titleColor(), {1, 1, 1, 1}));
}
