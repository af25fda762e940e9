// View trees in the shape of the app's and SpringBoard's screens, built straight from UIKit,
// with pictures made in memory so the pictures of them stay the same.
#pragma once

#include "UIKit/UIKit.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SBBulletinBannerView;

namespace screens {

// A window with the app's main screen: striped background, "New Theme" and "Edit", and the
// list of themes in its two sections ("Aqua Shine" checked, "Sunrise" with its button).
class MainScreen : public UITableViewDataSource {
public:
  MainScreen();
  ~MainScreen() override;

  int numberOfSectionsInTableView(UITableView*) override { return 2; }
  Ref<NSString> tableViewTitleForHeaderInSection(UITableView*, int section) override;
  int tableViewNumberOfRowsInSection(UITableView*, int section) override;
  std::shared_ptr<UITableViewCell>
  tableViewCellForRowAtIndexPath(UITableView* table, const Ref<NSIndexPath>& indexPath) override;
  // As in the app: only the user's themes may be deleted.
  bool tableViewCanEditRowAtIndexPath(UITableView*, const Ref<NSIndexPath>& indexPath) override {
    return indexPath->section() == 1;
  }

  // The editor panel over the main screen, its sliders at red, green and blue.
  void openPanel(float red, float green, float blue);
  std::shared_ptr<UITableViewCell> cell(int row, int section) const;

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<UIView> root;
  std::shared_ptr<UITableView> table;
  std::shared_ptr<UIButton> newThemeButton, editButton;
  std::shared_ptr<UIView> panel;

private:
  std::vector<std::string> system_{"Aqua Shine", "Graphite", "Meadow", "Midnight", "Sunset"};
  std::vector<std::string> user_{"Sunrise", "Untitled"};
};

// A picture in memory: a vertical gradient from top to bottom (0-255 components).
Ref<UIImage> gradientImage(std::uint32_t width, std::uint32_t height, std::array<int, 3> top,
                           std::array<int, 3> bottom, CGFloat scale);

// A SpringBoard window with one banner, themed the way the extension themes it.
struct BannerScreen {
  // picture nullptr: the background colour shows.
  BannerScreen(const std::string& title, const std::string& message, Ref<UIColor> titleColor,
               Ref<UIColor> messageColor, Ref<UIColor> background, Ref<UIImage> picture);
  std::shared_ptr<UIWindow> window;
  std::shared_ptr<SBBulletinBannerView> banner;
};

} // namespace screens
