/*
 * Checks the bulletin banner's structure and layout, and the controller that puts it on a window.
 * The banner's parts must be reachable both through its accessors and as named instance variables
 * of a class registered with the Objective-C runtime. Layout is tested by calling layoutSubviews
 * and reading the frames, first without an icon, then with one, then after its removal.
 */
#include "SpringBoard/SBBulletinBannerView.h"
#include "SpringBoard/SBBannerController.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "objc/runtime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Finds the variable by name in the object's runtime class and reads the shared pointer at that
// offset from the object's start. The offset counts from the NSObject, hence the conversion before
// the pointer arithmetic. The name must exist and T must fit what is stored there. The result
// refers into the banner, so the banner must outlive it.
template <class T>
const std::shared_ptr<T>& ivarOf(SBBulletinBannerView* banner, const char* name) {
  NSObject* self = banner;
  Ivar ivar = class_getInstanceVariable(object_getClass(self), name);
  return *reinterpret_cast<const std::shared_ptr<T>*>(reinterpret_cast<char*>(self) +
                                                      ivar_getOffset(ivar));
}

TEST(SBBulletinBannerView, PartsAreInstanceVariablesByName) {
  auto banner = std::make_shared<SBBulletinBannerView>("Mail", "Hello");
  auto cls = reinterpret_cast<Class>(objc_getClass("SBBulletinBannerView"));
  ASSERT_EQ(object_getClass(banner.get()), cls);
  EXPECT_EQ(class_getSuperclass(cls), UIView::class_());
  struct Case {
    const char* name;
    const char* type;
    const NSObject* object;
  };
  const Case cases[] = {
      {"_titleLabel", "@\"UILabel\"", banner->titleLabel().get()},
      {"_messageLabel", "@\"UILabel\"", banner->messageLabel().get()},
      {"_backgroundImageView", "@\"UIImageView\"", banner->backgroundImageView().get()},
      {"_iconView", "@\"UIImageView\"", nullptr}, // made only for a bulletin with an icon
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ivar ivar = class_getInstanceVariable(cls, c.name);
    // Stops before the runtime functions below are given a null variable. The icon's variable must
    // exist even while it holds no view.
    ASSERT_NE(ivar, nullptr);
    EXPECT_STREQ(ivar_getTypeEncoding(ivar), c.type);
    EXPECT_EQ(ivarOf<NSObject>(banner.get(), c.name).get(), c.object);
  }
}

TEST(SBBulletinBannerView, TopOfTheScreenOverTheStatusBar) {
  SBBulletinBannerView banner("Mail", "Hello");
  EXPECT_EQ(banner.frame(), CGRectMake(0, 0, 320, 40));
  EXPECT_TRUE(banner.clipsToBounds());
  EXPECT_EQ(banner.titleLabel()->text(), "Mail");
  EXPECT_TRUE(banner.titleLabel()->isBold());
  EXPECT_EQ(banner.messageLabel()->text(), "Hello");
  // Back to front: the picture behind both texts.
  ASSERT_EQ(banner.subviews().size(), 3u);
  EXPECT_EQ(banner.subviews()[0], banner.backgroundImageView());
  EXPECT_EQ(banner.backgroundImageView()->frame(), CGRectMake(0, 0, 320, 40));
}

TEST(SBBulletinBannerView, OwnLayoutPlacesTheLabelsAndLeavesThePicture) {
  auto banner = std::make_shared<SBBulletinBannerView>("Mail", "Hello");
  // A frame that no layout would choose, so any change to the picture by layoutSubviews shows.
  banner->backgroundImageView()->setFrame(CGRectMake(1, 2, 3, 4));
  banner->layoutSubviews();
  // 300 is the width of 320 less 10 on each side; the second label starts at 3 + 17 = 20, right
  // below the first.
  EXPECT_EQ(banner->titleLabel()->frame(), CGRectMake(10, 3, 300, 17));
  EXPECT_EQ(banner->messageLabel()->frame(), CGRectMake(10, 20, 300, 17));
  EXPECT_EQ(banner->backgroundImageView()->frame(), CGRectMake(1, 2, 3, 4));
}

TEST(SBBulletinBannerView, AnIconStandsLeftOfTheTextAndGoesAgain) {
  auto banner = std::make_shared<SBBulletinBannerView>("Mail", "Hello");
  auto icon = UIImage::imageWithBitmap(ImageBitmap{57, 57, std::vector<std::uint8_t>(57 * 57 * 4)});
  banner->setIcon(icon);
  banner->layoutSubviews();
  ASSERT_TRUE(banner->iconView());
  EXPECT_EQ(banner->iconView()->image(), icon);
  EXPECT_EQ(banner->subviews().back(), banner->iconView());
  // The 57 x 57 picture is shown at 20 x 20, centred in the height of 40. The text then starts at
  // 10 + 20 + 8 = 38 and keeps 10 free on the right: 320 - 38 - 10 = 272.
  EXPECT_EQ(banner->iconView()->frame(), CGRectMake(10, 10, 20, 20));
  EXPECT_EQ(banner->titleLabel()->frame(), CGRectMake(38, 3, 272, 17));
  EXPECT_EQ(banner->messageLabel()->frame(), CGRectMake(38, 20, 272, 17));
  EXPECT_EQ(ivarOf<UIImageView>(banner.get(), "_iconView"), banner->iconView());

  // Setting null must take the view out of the banner as well as clear the pointer; the next
  // layout gives the labels their full width back.
  banner->setIcon(nullptr);
  banner->layoutSubviews();
  EXPECT_FALSE(banner->iconView());
  EXPECT_EQ(banner->subviews().size(), 3u);
  EXPECT_EQ(banner->titleLabel()->frame(), CGRectMake(10, 3, 300, 17));
}

TEST(SBBannerController, PresentsOneBannerInFrontAndLaysItOut) {
  auto window = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
  window->addSubview(std::make_shared<UIView>(CGRectMake(0, 0, 320, 480)));
  // The controller is given a plain pointer, and the window, declared earlier, is destroyed after
  // it.
  SBBannerController controller(window.get());
  EXPECT_EQ(controller.currentBanner(), nullptr);

  auto first = controller.presentBanner("Mail", "One");
  EXPECT_EQ(window->subviews().back(), first);
  // The test never calls layoutSubviews itself, so presentBanner must have done the layout before
  // it returned.
  EXPECT_EQ(first->titleLabel()->frame(), CGRectMake(10, 3, 300, 17));
  EXPECT_FALSE(first->needsLayout());

  auto second = controller.presentBanner("Messages", "Two");
  EXPECT_EQ(controller.currentBanner(), second);
  EXPECT_EQ(first->superview(), nullptr);
  // The view that was there before plus one banner: the second has replaced the first.
  EXPECT_EQ(window->subviews().size(), 2u);
  EXPECT_EQ(window->subviews().back(), second);
}

} // namespace
