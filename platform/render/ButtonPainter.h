// Buttons in the iOS 6 look: the white rounded rectangle with its blue title (blue when
// highlighted), the detail-disclosure button, and, by where they stand, the buttons of action
// sheets, alerts, bars and the photo grid. A custom button shows its background and title.
#pragma once

#include "ViewKindPainter.h"

#include <string>

class UIButton;

class ButtonPainter : public ViewKindPainter {
public:
  void paintBackground(Canvas& canvas, const UIView& view) const override;

  // The blue circle with a white chevron, centred in rect.
  static void paintDetailDisclosure(Canvas& canvas, CGRect rect, bool highlighted);
  static void paintRoundedRect(Canvas& canvas, const UIButton& button, CGRect rect);

private:
  static void paintSheetButton(Canvas& canvas, const UIButton& button, CGRect rect);
  static void paintAlertButton(Canvas& canvas, const UIButton& button, CGRect rect);
  static void paintBarButton(Canvas& canvas, const UIButton& button, CGRect rect);
  static void paintCustom(Canvas& canvas, const UIButton& button, CGRect rect);
};
