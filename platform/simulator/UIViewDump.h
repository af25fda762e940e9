// The view tree as JSON: one object per view with its class, frame, hidden, backgroundColor
// (null, [r, g, b, a] or {"pattern": image name}), subviews back to front, and by kind the
// platform's properties (labels, buttons, sliders, image views, table views and cells, text
// fields, sheets, alerts, the image picker).
#pragma once

#include <string>

class UIView;

class UIViewDump {
public:
  // One line of JSON, no newline.
  static std::string dump(const UIView& root);
};
