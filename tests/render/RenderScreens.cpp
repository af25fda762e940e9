/*
 * Builds the view trees that the render tests draw: a main screen with a themes table and an
 * optional colour panel, and a screen with a notification banner. MainScreen is the data source of
 * its own table, so the table calls back into it for titles, row counts and cells. openPanel lays
 * the panel over an already built main screen. BannerScreen lets SBBannerController present the
 * banner and then restyles the views it gets back. Panel and banner are laid out before control
 * returns to the caller.
 */
#include "RenderScreens.h"

#include "SpringBoard/SBBannerController.h"
#include "SpringBoard/SBBulletinBannerView.h"

namespace screens {

namespace {
// Two-point stripes of light and lighter grey-blue, one point per pixel pair.
Ref<UIImage> pinstripes() {
  // The tile is one row of 14 pixels, ten light and then four dark, and repeats as a pattern
  // colour. At scale 1 it covers 14 points by 1.
  ImageBitmap tile;
  tile.width = 14;
  tile.height = 1;
  for (std::uint32_t x = 0; x < tile.width; ++x) {
    bool dark = x >= 10;
    // The casts are required: the values depend on `dark`, and braces reject a narrowing from int
    // that isn't constant.
    std::uint8_t v[] = {static_cast<std::uint8_t>(dark ? 187 : 197),
                        static_cast<std::uint8_t>(dark ? 194 : 204),
                        static_cast<std::uint8_t>(dark ? 204 : 212), 255};
    tile.rgba.insert(tile.rgba.end(), std::begin(v), std::end(v));
  }
  return UIImage::imageWithBitmap(std::move(tile), 1);
}

std::shared_ptr<UIButton> roundedButton(const std::string& title, CGRect frame) {
  auto button = UIButton::buttonWithType(UIButtonTypeRoundedRect);
  button->setFrame(frame);
  button->setTitleForState(title, UIControlStateNormal);
  return button;
}
} // namespace

MainScreen::MainScreen() {
  window = std::make_shared<UIWindow>(UIScreen::mainScreen()->bounds());
  // Child frames are relative to this view, not to the window. The table runs from 60 to 460,
  // which fills the application frame of a 480-point screen below a 20-point status bar.
  root = std::make_shared<UIView>(UIScreen::mainScreen()->applicationFrame());
  root->setBackgroundColor(UIColor::colorWithPatternImage(pinstripes()));
  table = std::make_shared<UITableView>(CGRectMake(0, 60, 320, 400), UITableViewStylePlain);
  table->setDataSource(this);
  root->addSubview(table);
  newThemeButton = roundedButton("New Theme", CGRectMake(110, 10, 100, 40));
  editButton = roundedButton("Edit", CGRectMake(225, 10, 80, 40));
  root->addSubview(newThemeButton);
  root->addSubview(editButton);
  window->addSubview(root);
  window->makeKeyAndVisible();
}

// The table is shared and may outlive this object, so the pointer set in the constructor is
// cleared here. Otherwise the table could call a destroyed data source.
MainScreen::~MainScreen() {
  table->setDataSource(nullptr);
}

Ref<NSString> MainScreen::tableViewTitleForHeaderInSection(UITableView*, int section) {
  return NSString::stringWithUTF8String(section == 0 ? "Default Themes" : "Themes");
}

// Must count the same vector that tableViewCellForRowAtIndexPath indexes, since that lookup has no
// bounds check.
int MainScreen::tableViewNumberOfRowsInSection(UITableView*, int section) {
  return static_cast<int>(section == 0 ? system_.size() : user_.size());
}

std::shared_ptr<UITableViewCell>
MainScreen::tableViewCellForRowAtIndexPath(UITableView* tableView,
                                           const Ref<NSIndexPath>& indexPath) {
  // A reused cell still carries the settings of its earlier row. That is why text, accessory view
  // and accessory type are all set below for every row, including the null and None values.
  auto cell = tableView->dequeueReusableCellWithIdentifier("Cell");
  if (!cell) {
    cell = std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, "Cell");
  }
  const auto& names = indexPath->section() == 0 ? system_ : user_;
  const std::string& name = names[static_cast<std::size_t>(indexPath->row())];
  cell->textLabel()->setText(name);
  cell->setAccessoryView(
      indexPath->section() == 1 ? UIButton::buttonWithType(UIButtonTypeDetailDisclosure) : nullptr);
  // The checkmark goes by name alone, so a row called "Aqua Shine" gets it in either section.
  cell->setAccessoryType(name == "Aqua Shine" ? UITableViewCellAccessoryCheckmark
                                              : UITableViewCellAccessoryNone);
  return cell;
}

std::shared_ptr<UITableViewCell> MainScreen::cell(int row, int section) const {
  return table->cellForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(row, section));
}

// The colour components run from 0 to 1, the same range as the sliders, so each value serves both
// the label and its slider.
void MainScreen::openPanel(float red, float green, float blue) {
  panel = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
  auto label = std::make_shared<UILabel>(CGRectMake(25, 20, 270, 30));
  label->setText("Title Text Color");
  label->setBackgroundColor(UIColor::grayColor());
  label->setTextColor(UIColor::colorWithRedGreenBlueAlpha(red, green, blue, 1));
  panel->addSubview(label);
  float values[] = {red, green, blue};
  Ref<UIColor> tints[] = {UIColor::redColor(), UIColor::greenColor(), UIColor::blueColor()};
  // Sliders sit 30 points apart, at y = 50, 80 and 110, in the order red, green, blue. The maximum
  // is set before the value because a slider clamps its value to the current range.
  for (int i = 0; i < 3; ++i) {
    auto slider = std::make_shared<UISlider>(CGRectMake(25, 50 + 30 * i, 270, 10));
    slider->setMinimumTrackTintColor(tints[i]);
    slider->setMaximumValue(1.0f);
    slider->setValue(values[i]);
    panel->addSubview(slider);
  }
  panel->addSubview(roundedButton("Save", CGRectMake(165, 400, 100, 40)));
  panel->addSubview(roundedButton("Cancel", CGRectMake(45, 400, 100, 40)));
  panel->addSubview(roundedButton("Choose Background", CGRectMake(58, 275, 200, 40)));
  panel->setBackgroundColor(UIColor::whiteColor());
  // Added last, so the panel is drawn above the table and buttons.
  root->addSubview(panel);
  window->layoutIfNeeded();
}

Ref<UIImage> gradientImage(std::uint32_t width, std::uint32_t height, std::array<int, 3> top,
                           std::array<int, 3> bottom, CGFloat scale) {
  ImageBitmap bitmap;
  bitmap.width = width;
  bitmap.height = height;
  bitmap.rgba.reserve(std::size_t{4} * width * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    // t goes from 0 in the first row to 1 in the last. A single row takes the top colour, which
    // avoids dividing by zero.
    double t = height > 1 ? static_cast<double>(y) / (height - 1) : 0;
    for (std::uint32_t x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) {
        // Adding 0.5 makes the cast round to nearest. From 0 to 255 over 5 rows, row 1 gives 63.75
        // + 0.5, stored as 64. Both end colours must lie within 0 to 255.
        bitmap.rgba.push_back(static_cast<std::uint8_t>(top[c] + (bottom[c] - top[c]) * t + 0.5));
      }
      bitmap.rgba.push_back(255);
    }
  }
  return UIImage::imageWithBitmap(std::move(bitmap), scale);
}

BannerScreen::BannerScreen(const std::string& title, const std::string& message,
                           Ref<UIColor> titleColor, Ref<UIColor> messageColor,
                           Ref<UIColor> background, Ref<UIImage> picture) {
  window = std::make_shared<UIWindow>(UIScreen::mainScreen()->bounds());
  window->makeKeyAndVisible();
  // The controller lasts only for this constructor; `banner` and `window` are what the caller
  // keeps.
  SBBannerController controller(window.get());
  banner = controller.presentBanner(title, message);
  UIImageView* backdrop = banner->backgroundImageView().get();
  backdrop->setBackgroundColor(std::move(background));
  // Only the height changes; position and width stay as presenting left them.
  CGRect frame = backdrop->frame();
  frame.size.height = 500;
  backdrop->setFrame(frame);
  backdrop->setImage(std::move(picture));
  // Set after presentBanner so that the caller's colours replace whatever it applied. Callers may
  // pass null, as the home screen icon test does.
  banner->messageLabel()->setTextColor(std::move(messageColor));
  banner->titleLabel()->setTextColor(std::move(titleColor));
  window->layoutIfNeeded();
}

} // namespace screens
