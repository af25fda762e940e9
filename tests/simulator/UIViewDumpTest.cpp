/*
 * Dumps small view trees to JSON text, parses the text back and compares it property by property.
 * The first test covers what a plain view reports, with its background colour in several forms;
 * the second builds one root with a child of each kind and checks what that kind adds.
 */
#include "support/UIKitTestSupport.h"

#include "UIKit/UIButton.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UISlider.h"
#include "simulator/UIViewDump.h"

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Parsing throws on malformed text, so each test also proves that the dump is valid JSON.
json dumpOf(const UIView& view) {
  return json::parse(UIViewDump::dump(view));
}

TEST(UIViewDump, CommonPropertiesAndColours) {
  struct Case {
    std::shared_ptr<const UIColor> color;
    json expected;
  } cases[] = {
      {nullptr, nullptr},
      {UIColor::colorWithRedGreenBlueAlpha(1, 0.5, 0, 1), json{1.0, 0.5, 0.0, 1.0}},
      {UIColor::colorWithPatternImage(UIImage::imageWithBitmap({1, 1, {0, 0, 0, 255}})),
       json{{"pattern", ""}}},
  };
  for (const Case& c : cases) {
    UIView view(CGRectMake(1, 2, 3, 4));
    view.setBackgroundColor(c.color);
    view.setHidden(true);
    json d = dumpOf(view);
    EXPECT_EQ(d["class"], "UIView");
    // A braced list of numbers becomes a JSON array, while a list of pairs that begin with a
    // string, as in the pattern case above, becomes an object.
    EXPECT_EQ(d["frame"], (json{1.0, 2.0, 3.0, 4.0}));
    EXPECT_EQ(d["hidden"], true);
    EXPECT_EQ(d["backgroundColor"], c.expected);
    EXPECT_EQ(d["subviews"], json::array());
  }
}

TEST(UIViewDump, PropertiesByKind) {
  auto root = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
  auto label = std::make_shared<UILabel>();
  label->setText("Title Text Color");
  root->addSubview(label);
  auto button = UIButton::buttonWithType(UIButtonTypeDetailDisclosure);
  button->setTag(2);
  root->addSubview(button);
  auto slider = std::make_shared<UISlider>();
  slider->setMaximumValue(1);
  slider->setValue(0.5f);
  slider->setMinimumTrackTintColor(UIColor::redColor());
  root->addSubview(slider);
  auto image = std::make_shared<UIImageView>();
  // Four by two pixels at 4 bytes each need the 32 bytes given here. At scale 2 the dump must
  // report the size in points, 2 by 1.
  image->setImage(UIImage::imageWithBitmap({4, 2, std::vector<std::uint8_t>(32, 255)}, 2));
  root->addSubview(image);
  // This image view has no image and must dump null instead of leaving the key out of account.
  root->addSubview(std::make_shared<UIImageView>());

  json d = dumpOf(*root);
  // Children are dumped in the order they were added, and the lookups below rely on these indexes,
  // so a wrong count ends the test here.
  ASSERT_EQ(d["subviews"].size(), 5u);
  EXPECT_EQ(d["subviews"][0]["text"], "Title Text Color");
  EXPECT_EQ(d["subviews"][0]["textColor"], (json{0.0, 0.0, 0.0, 1.0}));
  EXPECT_EQ(d["subviews"][1]["buttonType"], 2);
  EXPECT_EQ(d["subviews"][1]["title"], "");
  EXPECT_EQ(d["subviews"][1]["tag"], 2);
  EXPECT_EQ(d["subviews"][2]["value"], 0.5);
  EXPECT_EQ(d["subviews"][2]["minimumValue"], 0.0);
  EXPECT_EQ(d["subviews"][2]["maximumValue"], 1.0);
  EXPECT_EQ(d["subviews"][2]["minimumTrackTintColor"], (json{1.0, 0.0, 0.0, 1.0}));
  EXPECT_EQ(d["subviews"][3]["image"], (json{{"width", 2.0}, {"height", 1.0}, {"scale", 2.0}}));
  EXPECT_EQ(d["subviews"][4]["image"], nullptr);
}

} // namespace
