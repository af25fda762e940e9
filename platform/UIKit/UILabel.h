// Text with a colour and a font size, on one line unless told otherwise.
#pragma once

#include "UIKit/UIView.h"

#include <string>

class UILabel : public UIView {
  OBJC_CLASS_INTERFACE(UILabel)

public:
  enum class TextAlignment { Left, Center, Right };

  explicit UILabel(CGRect frame = {});

  const std::string& text() const { return _text; }
  void setText(std::string text) { _text = std::move(text); }
  // Black until set, as the platform's default.
  const Ref<UIColor>& textColor() const { return _textColor; }
  void setTextColor(Ref<UIColor> color);
  CGFloat fontSize() const { return _fontSize; }
  void setFontSize(CGFloat size) { _fontSize = size; }
  bool isBold() const { return _bold; }
  void setBold(bool bold) { _bold = bold; }
  TextAlignment textAlignment() const { return _textAlignment; }
  void setTextAlignment(TextAlignment alignment) { _textAlignment = alignment; }
  // The most lines the text takes (0: as many as the label's height holds); 1 by default. Text
  // left over, a line break's included, is cut at the tail with an ellipsis.
  int numberOfLines() const { return _numberOfLines; }
  void setNumberOfLines(int lines) { _numberOfLines = lines < 0 ? 0 : lines; }
  // Whether one-line text too wide for the label first shrinks to fit; off by default.
  bool adjustsFontSizeToFitWidth() const { return _adjustsFontSizeToFitWidth; }
  void setAdjustsFontSizeToFitWidth(bool adjusts) { _adjustsFontSizeToFitWidth = adjusts; }

private:
  std::string _text;
  Ref<UIColor> _textColor;
  CGFloat _fontSize = 17;
  bool _bold = false;
  TextAlignment _textAlignment = TextAlignment::Left;
  int _numberOfLines = 1;
  bool _adjustsFontSizeToFitWidth = false;
};
