/*
 * Puts the photo picker up modally over a plain view controller, picks or cancels, and checks what
 * the delegate was told and what is left on screen. Each test starts from an album that SetUp
 * writes afresh to the test device, so a test may add photos or wipe them. Most tests act through
 * runScript; those about layout and the edit step also look into the picker's views or use its
 * test API. The delegate closes the picker after a pick, while on cancel the picker is already
 * closed when the delegate hears of it.
 */
#include "simulator/UIImagePickerControllerTestApi.h"
#include "support/UIKitTestSupport.h"

#include "UIKit/UIAlertView.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImagePickerController.h"
#include "UIKit/UIImagePickerControllerDelegate.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UIViewController.h"
#include "UIKit/internal/UIImagePickerView.h"
#include "support/ImageFixtures.h"
#include "support/TestDevice.h"

#include <fmt/format.h>

namespace {

// Ends in a slash, so a file name can be appended as it is.
constexpr const char* kAlbum = "/var/mobile/Media/DCIM/100APPLE/";

// Keeps the pictures and counts the calls, so a test can check them after the picker is gone.
struct PickerDelegate : UIImagePickerControllerDelegate {
  void imagePickerControllerDidFinishPickingMediaWithInfo(UIImagePickerController* picker,
                                                          const Ref<NSDictionary>& info) override {
    original = ref_cast<UIImage>(info->objectForKey(UIImagePickerControllerOriginalImage));
    edited = ref_cast<UIImage>(info->objectForKey(UIImagePickerControllerEditedImage));
    ++picked;
    // A pick leaves the picker open until the delegate dismisses it; the checks for no modal
    // controller depend on this line.
    picker->dismissModalViewControllerAnimated(true);
  }
  void imagePickerControllerDidCancel(UIImagePickerController* picker) override {
    // Already dismissed when told.
    cancelledWhilePresented = picker->parentViewController() != nullptr;
    ++cancelled;
  }
  Ref<UIImage> original, edited;
  int picked = 0, cancelled = 0;
  // Starts as true, so that a cancel callback that never ran cannot pass for one that came after
  // the dismissal.
  bool cancelledWhilePresented = true;
};

class UIImagePickerControllerTest : public UIKitTest {
protected:
  void SetUp() override {
    UIKitTest::SetUp();
    TestDevice::reset();
    // 6 x 4 pixels: the whole picture and its centred 4 x 4 square differ.
    TestDevice::write(std::string(kAlbum) + "IMG_0001.PNG",
                      fixtures::png(6, 4, fixtures::gradient(6, 4, true)));
    // Its header can be read but its pixels cannot be decoded: the photo is listed and fails only
    // when picked.
    TestDevice::write(std::string(kAlbum) + "IMG_0002.PNG", fixtures::pngClaiming(64, 64));
    TestDevice::write(std::string(kAlbum) + "notes.txt", "not a photo");
    presenter = std::make_shared<UIViewController>();
    window->addSubview(presenter->view());
  }

  // Sets the picker up before presenting it. A test may ignore the returned pointer, because the
  // presented picker stays alive without it.
  std::shared_ptr<UIImagePickerController> present(bool allowsEditing) {
    auto picker = std::make_shared<UIImagePickerController>();
    picker->setDelegate(&delegate);
    picker->setAllowsEditing(allowsEditing);
    picker->setSourceType(UIImagePickerControllerSourceTypePhotoLibrary);
    presenter->presentModalViewControllerAnimated(picker, true);
    return picker;
  }

  std::shared_ptr<UIViewController> presenter;
  PickerDelegate delegate;
};

TEST_F(UIImagePickerControllerTest, ListsThePhotosOfTheLibrary) {
  auto picker = present(true);
  // The text file in the same folder is left out, and the photo that does not decode is listed all
  // the same.
  EXPECT_EQ(picker->photos(), (std::vector<std::string>{std::string(kAlbum) + "IMG_0001.PNG",
                                                        std::string(kAlbum) + "IMG_0002.PNG"}));
  EXPECT_EQ(window->subviews().back(), picker->view()); // front-most
  EXPECT_EQ(presenter->modalViewController(), picker.get());
}

// The edited picture is the centred square, at no more than the screen's 640 pixels across.
TEST_F(UIImagePickerControllerTest, OriginalIsTheWholePictureEditedTheCrop) {
  TestDevice::write(std::string(kAlbum) + "IMG_0003.PNG",
                    fixtures::png(900, 700, fixtures::gradient(900, 700, true)));
  struct Case {
    bool allowsEditing;
    const char* photo;
    std::uint32_t width, height;
    // The shorter side, held to 640: 6 x 4 gives 4 and is not enlarged, while 900 x 700 gives a
    // square of 700 that is scaled down to 640.
    std::uint32_t editedSide; // 0: no edited picture
  } cases[] = {{true, "IMG_0001.PNG", 6, 4, 4},
               {false, "IMG_0001.PNG", 6, 4, 0},
               {true, "IMG_0003.PNG", 900, 700, 640}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.photo) + (c.allowsEditing ? ", editing" : ""));
    // Clears the counts and pictures of the case before, so picked must be exactly 1 each time.
    delegate = {};
    auto picker = present(c.allowsEditing);
    ScriptResult result = runScript(std::string("pick ") + c.photo + "\n");
    EXPECT_EQ(result.status, 0) << result.err;
    ASSERT_EQ(delegate.picked, 1);
    ASSERT_NE(delegate.original, nullptr);
    EXPECT_EQ(delegate.original.get()->pixelWidth(), c.width);
    EXPECT_EQ(delegate.original.get()->pixelHeight(), c.height);
    if (c.editedSide == 0) {
      EXPECT_EQ(delegate.edited, nullptr);
    } else {
      ASSERT_NE(delegate.edited, nullptr);
      EXPECT_EQ(delegate.edited.get()->pixelWidth(), c.editedSide);
      EXPECT_EQ(delegate.edited.get()->pixelHeight(), c.editedSide);
      // Pixels can be compared only where the crop was not scaled, which is the 6 x 4 picture.
      if (c.editedSide == c.height) {
        // Column 1 of the whole picture is column 0 of the crop.
        auto whole = delegate.original.get()->bitmap();
        // With 4 bytes a pixel, the crop's first row is 16 bytes. It starts (6 - 4) / 2 = 1 pixel,
        // or 4 bytes, into the first row of the whole picture.
        auto crop = delegate.edited.get()->bitmap();
        EXPECT_TRUE(
            std::equal(crop->rgba.begin(), crop->rgba.begin() + 16, whole->rgba.begin() + 4));
      }
    }
    EXPECT_EQ(presenter->modalViewController(), nullptr);
    // Only the presenter's view remains.
    EXPECT_EQ(window->subviews().size(), 1u);
  }
}

TEST_F(UIImagePickerControllerTest, APhotoThatDoesNotDecodeShowsAnAlertAndTellsNothing) {
  auto picker = present(true);
  ScriptResult result = runScript("pick IMG_0002.PNG\n");
  // The script did its part, so it reports success; the failure is shown to the user as an alert.
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(delegate.picked, 0);
  EXPECT_FALSE(UIImagePickerControllerTestApi(*picker).isShowingEditStep());
  auto* alert = dynamic_cast<UIAlertView*>(window->subviews().back().get());
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "This photo can't be used.");
  EXPECT_EQ(runScript("tap OK\n").status, 0);
  EXPECT_EQ(window->subviews().back(), picker->view()); // still open
}

TEST_F(UIImagePickerControllerTest, CancelDismissesThenTellsTheDelegate) {
  present(true);
  EXPECT_EQ(runScript("cancel\n").status, 0);
  EXPECT_EQ(delegate.cancelled, 1);
  EXPECT_FALSE(delegate.cancelledWhilePresented);
  EXPECT_EQ(presenter->modalViewController(), nullptr);
  // With the picker gone, a second cancel is an error of the script.
  ScriptResult result = runScript("cancel\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "events:1: no image picker is showing\n");
}

TEST_F(UIImagePickerControllerTest, PickingAPhotoThatIsNotThere) {
  present(false);
  // The file exists in the album folder but is no photo, so it is reported as if it were missing.
  ScriptResult result = runScript("pick notes.txt\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "events:1: the photo library has no photo named \"notes.txt\"\n");
}

TEST_F(UIImagePickerControllerTest, PhotosAreAGridOfThumbnailsUnderTheBar) {
  TestDevice::reset();
  for (int i = 1; i <= 30; ++i) {
    // Two digits in each name keep the order by name the same as the order by number.
    TestDevice::write(fmt::format("{}P{:02}.png", kAlbum, i),
                      fixtures::png(2, 2, fixtures::gradient(2, 2, true)));
  }
  auto picker = present(false);
  auto* view = dynamic_cast<UIImagePickerView*>(picker->view().get());
  ASSERT_NE(view, nullptr);
  std::vector<UIButton*> photos;
  for (const auto& subview : view->subviews()) {
    if (auto* button = dynamic_cast<UIButton*>(subview.get());
        button != nullptr && button->buttonType() == UIButtonTypeCustom) {
      photos.push_back(button);
    }
  }
  ASSERT_EQ(photos.size(), 30u);
  struct Case {
    std::size_t index;
    // Four columns of 75 points with gaps of 4, so a step is 79; the first row starts at 44 + 4 =
    // 48, below the bar. Index 29 is row 7, column 1: x is 4 + 79 = 83 and y is 48 + 7 * 79 = 601.
    CGRect frame;
  } cases[] = {{0, {{4, 48}, {75, 75}}},
               {3, {{241, 48}, {75, 75}}},
               {4, {{4, 127}, {75, 75}}},
               {29, {{83, 601}, {75, 75}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(photos[c.index]->frame(), c.frame);
    EXPECT_EQ(photos[c.index]->tag(), static_cast<int>(c.index));
    EXPECT_EQ(photos[c.index]->currentTitle(), fmt::format("P{:02}.png", c.index + 1));
  }
  // The bar, titled "Photos" with "Cancel", stays in front of the grid.
  EXPECT_EQ(view->subviews().back()->frame(), CGRectMake(0, 0, 320, 44));

  // Rows past the bottom are clipped: not visible, not touchable.
  EXPECT_EQ(runScript("tap P25.png\n").err, "events:1: no visible view shows \"P25.png\"\n");
  // The point is inside the frame of P22.png, which spans 443 to 518, but below the view's height
  // of 460.
  EXPECT_EQ(view->hitTest({100, 470}), nullptr);

  // Scrolled as far as it goes, the last row ends just above the bottom; rows slide under the
  // bar and the top ones leave the screen.
  view->scrollBy(1000);
  // This comes to 220, so the last row runs from 381 to 456, 4 points above the bottom edge.
  EXPECT_EQ(view->gridOffset(), 601 + 75 + 4 - 460);
  EXPECT_EQ(photos[29]->frame().origin.y, 601 - view->gridOffset());
  EXPECT_EQ(runScript("tap P01.png\n").err, "events:1: no visible view shows \"P01.png\"\n");
  // Row 2 now runs from 206 - 220 = -14 to 61, and the bar covers the part of it down to 44.
  EXPECT_EQ(runScript("tap P09.png\n").err,
            "events:1: the view that shows \"P09.png\" is covered by a UIView\n");
  ScriptResult result = runScript("tap P25.png\n");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(delegate.picked, 1);
  // The pick has dismissed the picker, but the test's pointer still keeps it and its view alive.
  // Scrolling too far back stops at 0.
  view->scrollBy(-2000);
  EXPECT_EQ(view->gridOffset(), 0);
}

TEST_F(UIImagePickerControllerTest, MoveAndScaleFillsTheSquareWithoutStretching) {
  auto picker = present(true);
  UIImagePickerControllerTestApi user(*picker);
  ASSERT_TRUE(user.choosePhotoNamed("IMG_0001.PNG", nullptr));
  ASSERT_TRUE(user.isShowingEditStep());
  UIView* step = picker->view()->subviews().back().get();
  // The picture is the hindmost view of the edit step. At 320 / 4 = 80 points a pixel it is 480
  // wide, so 80 points stand out on each side.
  auto* picture = dynamic_cast<UIImageView*>(step->subviews().front().get());
  ASSERT_NE(picture, nullptr);
  // 6 x 4 pixels: 4 fill the 320-point square, the sides stand out past it.
  EXPECT_EQ(picture->frame(), CGRectMake(-80, (460 - 320) / 2, 480, 320));
}

} // namespace
