// The buttons of a sheet or an alert: one per title, tagged with its index (the index the
// delegate is told, and the painter reads), each sending "buttonTapped:" to the dialog, which
// owns them as subviews.
#pragma once

#include "UIKit/UIButton.h"

#include <string>
#include <vector>

class UIDialogButtons {
public:
  static std::vector<Strong<UIButton>> addTo(UIView& dialog,
                                             const std::vector<std::string>& titles) {
    std::vector<Strong<UIButton>> buttons;
    for (std::size_t i = 0; i < titles.size(); ++i) {
      auto button = UIButton::buttonWithType(UIButtonTypeRoundedRect);
      button->setTitleForState(titles[i], UIControlStateNormal);
      button->setTag(static_cast<int>(i));
      button->addTargetActionForControlEvents(&dialog, sel_registerName("buttonTapped:"),
                                              UIControlEventTouchUpInside);
      dialog.addSubview(button);
      buttons.push_back(std::move(button));
    }
    return buttons;
  }

  // The index-th title; empty for an index that names no button.
  static std::string titleAtIndex(const std::vector<std::string>& titles, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= titles.size()) {
      return {};
    }
    return titles[static_cast<std::size_t>(index)];
  }
};
