// The renderer over view trees built here: golden pictures of the screens, and pixel checks
// of what a picture must show (themed banners, patterns, images, sliders, files).
#include "GoldenImage.h"
#include "RenderScreens.h"

#include "SpringBoard/SBBulletinBannerView.h"
#include "UIKit/ImageCodec.h"
#include "UIKit/internal/UIImagePickerView.h"
#include "render/FontChain.h"
#include "render/ScreenRenderer.h"
#include "render/SurfaceCache.h"
#include "simulator/UITableViewTestApi.h"
#include "support/ImageFixtures.h"
#include "support/TestDevice.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace {

using screens::BannerScreen;
using screens::MainScreen;

struct Pixel {
  int r, g, b, a;
};

Pixel pixelAt(const ImageBitmap& bitmap, int x, int y) {
  std::size_t i = (static_cast<std::size_t>(y) * bitmap.width + x) * 4;
  return {bitmap.rgba[i], bitmap.rgba[i + 1], bitmap.rgba[i + 2], bitmap.rgba[i + 3]};
}

bool near(Pixel p, int r, int g, int b, int tolerance = 8) {
  return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
         std::abs(p.b - b) <= tolerance;
}

// Pixels of a rectangle given in points (window coordinates) that are near the colour.
int countNear(const ImageBitmap& bitmap, CGRect points, int r, int g, int b) {
  int count = 0;
  for (int y = static_cast<int>(points.origin.y * 2);
       y < (points.origin.y + points.size.height) * 2; ++y) {
    for (int x = static_cast<int>(points.origin.x * 2);
         x < (points.origin.x + points.size.width) * 2; ++x) {
      count += near(pixelAt(bitmap, x, y), r, g, b, 12) ? 1 : 0;
    }
  }
  return count;
}

CGRect windowFrameOf(const UIView& view) {
  CGPoint origin = view.convertPointToView({0, 0}, nullptr);
  return {origin, view.frame().size};
}

struct GoldenCase {
  const char* name;
  std::function<ImageBitmap()> render;
};

void PrintTo(const GoldenCase& c, std::ostream* os) {
  *os << c.name;
}

class RenderGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(RenderGolden, MatchesGolden) {
  ImageBitmap picture = GetParam().render();
  EXPECT_EQ(picture.width, 640u);
  EXPECT_EQ(picture.height, 960u);
  EXPECT_TRUE(GoldenImage::matches(GetParam().name, picture));
}

ImageBitmap mainScreen(const std::function<void(MainScreen&)>& change) {
  MainScreen screen;
  change(screen);
  screen.window->layoutIfNeeded();
  return ScreenRenderer::render(*screen.window);
}

const GoldenCase kGoldenCases[] = {
    {"main_screen", [] { return mainScreen([](MainScreen&) {}); }},
    {"main_screen_selected_pressed",
     [] {
       return mainScreen([](MainScreen& s) {
         s.cell(0, 1)->setSelectedAnimated(true, true);
         s.newThemeButton->touchesBegan({5, 5});
       });
     }},
    {"main_screen_editing",
     [] {
       return mainScreen([](MainScreen& s) {
         s.table->setEditingAnimated(true, true);
         s.window->layoutIfNeeded();
         UITableViewTestApi(*s.table).tapDeleteControlAtIndexPath(
             NSIndexPath::indexPathForRowInSection(1, 1), nullptr);
         s.editButton->setTitleForState("Done", UIControlStateNormal);
       });
     }},
    {"editor_panel",
     [] { return mainScreen([](MainScreen& s) { s.openPanel(1.0f, 0.5f, 0.0f); }); }},
    {"create_sheet",
     [] {
       return mainScreen([](MainScreen& s) {
         auto sheet = std::make_shared<UIActionSheet>("Create New Theme", nullptr, "Cancel", "",
                                                      std::vector<std::string>{"Create"});
         sheet->showInView(s.root);
       });
     }},
    {"edit_sheet_with_destructive",
     [] {
       return mainScreen([](MainScreen& s) {
         auto sheet =
             std::make_shared<UIActionSheet>("Edit Theme", nullptr, "Cancel", "Delete Theme",
                                             std::vector<std::string>{"Edit", "Rename Theme"});
         sheet->showInView(s.root);
       });
     }},
    {"name_prompt",
     [] {
       return mainScreen([](MainScreen& s) {
         s.openPanel(0.2f, 0.6f, 0.9f);
         auto alert = std::make_shared<UIAlertView>("Enter the Theme Name:", "", nullptr, "Cancel",
                                                    std::vector<std::string>{"OK"});
         alert->setAlertViewStyle(UIAlertViewStylePlainTextInput);
         alert->show();
         alert->textFieldAtIndex(0)->setText("Sunrise");
       });
     }},
    {"save_confirmation",
     [] {
       return mainScreen([](MainScreen& s) {
         s.openPanel(0.2f, 0.6f, 0.9f);
         auto alert =
             std::make_shared<UIAlertView>("Sunrise", "Are you sure that you want to save changes?",
                                           nullptr, "Cancel", std::vector<std::string>{"OK"});
         alert->show();
       });
     }},
    {"banner_with_picture",
     [] {
       BannerScreen s("Messages", "Lunch at noon?", UIColor::whiteColor(),
                      UIColor::colorWithRedGreenBlueAlpha(0.93, 0.97, 1, 1),
                      UIColor::colorWithRedGreenBlueAlpha(0.03, 0.36, 0.55, 1),
                      screens::gradientImage(640, 1000, {40, 140, 210}, {5, 40, 90}, 2));
       return ScreenRenderer::render(*s.window);
     }},
    {"banner_with_icon",
     [] {
       BannerScreen s("Mail", "You have new mail", UIColor::whiteColor(),
                      UIColor::colorWithRedGreenBlueAlpha(0.93, 0.97, 1, 1),
                      UIColor::colorWithRedGreenBlueAlpha(0.03, 0.36, 0.55, 1),
                      screens::gradientImage(640, 1000, {40, 140, 210}, {5, 40, 90}, 2));
       // A 57-pixel icon, as an app's Icon.png is, drawn into the banner's 20 points.
       s.banner->setIcon(screens::gradientImage(57, 57, {120, 230, 90}, {20, 120, 40}, 1));
       s.window->layoutIfNeeded();
       return ScreenRenderer::render(*s.window);
     }},
    // Every script a user writes in, in the fallback faces, and emoji in colour.
    {"banner_every_script",
     [] {
       BannerScreen s("\u4f60\u597d \u3053\u3093\u306b\u3061\u306f \uc548\ub155\ud558\uc138\uc694 "
                      "\U0001F600\U0001F389",
                      "\u0645\u0631\u062d\u0628\u0627 \u00b7 \u05e9\u05dc\u05d5\u05dd \u00b7 "
                      "\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35",
                      UIColor::whiteColor(), UIColor::colorWithRedGreenBlueAlpha(0.93, 0.97, 1, 1),
                      UIColor::colorWithRedGreenBlueAlpha(0.03, 0.36, 0.55, 1), nullptr);
       return ScreenRenderer::render(*s.window);
     }},
    {"banner_without_picture",
     [] {
       BannerScreen s("Messages", "Lunch at noon?",
                      UIColor::colorWithRedGreenBlueAlpha(1, 0.8, 0, 1),
                      UIColor::colorWithRedGreenBlueAlpha(1, 0.8, 0, 1),
                      UIColor::colorWithRedGreenBlueAlpha(0.3, 0, 0.2, 1), nullptr);
       return ScreenRenderer::render(*s.window);
     }},
};

INSTANTIATE_TEST_SUITE_P(Screens, RenderGolden, ::testing::ValuesIn(kGoldenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenderBanner, ShowsTheThemesTextColoursOverItsPicture) {
  BannerScreen s("Vantrel", "Theme applied to every banner",
                 UIColor::colorWithRedGreenBlueAlpha(1, 1, 0, 1),
                 UIColor::colorWithRedGreenBlueAlpha(0, 1, 1, 1),
                 UIColor::colorWithRedGreenBlueAlpha(0, 0.5, 0, 1),
                 screens::gradientImage(640, 1000, {150, 40, 160}, {150, 40, 160}, 2));
  ImageBitmap picture = ScreenRenderer::render(*s.window);
  EXPECT_GT(countNear(picture, windowFrameOf(*s.banner->titleLabel()), 255, 255, 0), 40);
  EXPECT_EQ(countNear(picture, windowFrameOf(*s.banner->titleLabel()), 0, 255, 255), 0);
  EXPECT_GT(countNear(picture, windowFrameOf(*s.banner->messageLabel()), 0, 255, 255), 40);
  EXPECT_EQ(countNear(picture, windowFrameOf(*s.banner->messageLabel()), 255, 255, 0), 0);
  // Beside the texts, and under them between the letters, the picture shows, not the colour.
  EXPECT_TRUE(near(pixelAt(picture, 630, 4), 150, 40, 160));
  EXPECT_TRUE(near(pixelAt(picture, 630, 76), 150, 40, 160));
  EXPECT_EQ(countNear(picture, windowFrameOf(*s.banner), 0, 128, 0), 0);
  // Below the 40-point banner the home screen shows, not the rest of the 500-point picture.
  EXPECT_FALSE(near(pixelAt(picture, 630, 84), 150, 40, 160));
}

TEST(RenderBanner, WithoutPictureShowsTheBackgroundColour) {
  BannerScreen s("Vantrel", "No picture", UIColor::whiteColor(), UIColor::whiteColor(),
                 UIColor::colorWithRedGreenBlueAlpha(0, 0.5, 0, 1), nullptr);
  ImageBitmap picture = ScreenRenderer::render(*s.window);
  EXPECT_TRUE(near(pixelAt(picture, 630, 4), 0, 128, 0));
  EXPECT_TRUE(near(pixelAt(picture, 630, 76), 0, 128, 0));
  EXPECT_GT(countNear(picture, windowFrameOf(*s.banner->titleLabel()), 255, 255, 255), 40);
}

// A line break in a title or message does not spill: each label keeps to its own line, so no
// pixel of the title's colour is outside the title's frame, nor of the message's outside its.
TEST(RenderBanner, EachLabelShowsOneLine) {
  BannerScreen s("Messages\nfrom home", "Lunch at noon?\nOr later\nat six",
                 UIColor::colorWithRedGreenBlueAlpha(1, 1, 0, 1),
                 UIColor::colorWithRedGreenBlueAlpha(0, 1, 1, 1), UIColor::blackColor(), nullptr);
  ImageBitmap picture = ScreenRenderer::render(*s.window);
  CGRect banner = windowFrameOf(*s.banner);
  CGRect title = windowFrameOf(*s.banner->titleLabel());
  CGRect message = windowFrameOf(*s.banner->messageLabel());
  auto outside = [&](CGRect label, int r, int g, int b) {
    CGFloat top = label.origin.y, bottom = label.origin.y + label.size.height;
    return countNear(picture, CGRectMake(0, banner.origin.y, 320, top - banner.origin.y), r, g, b) +
           countNear(picture, CGRectMake(0, bottom, 320, banner.size.height - bottom), r, g, b);
  };
  EXPECT_GT(countNear(picture, title, 255, 255, 0), 40);
  EXPECT_EQ(outside(title, 255, 255, 0), 0);
  EXPECT_GT(countNear(picture, message, 0, 255, 255), 40);
  EXPECT_EQ(outside(message, 0, 255, 255), 0);
}

// The rule of the platform's labels: one line unless told otherwise, the rest cut at the tail
// with "…", and a font that shrinks to fit only where the label asks for it.
TEST(RenderLabel, OneLineCutAtTheTailNotShrunk) {
  auto render = [](const std::string& text, const std::function<void(UILabel&)>& configure) {
    auto label = std::make_shared<UILabel>(CGRectMake(0, 0, 120, 40));
    label->setText(text);
    configure(*label);
    return ScreenRenderer::render(*label);
  };
  auto plain = [](UILabel&) {};
  auto same = [](const ImageBitmap& a, const ImageBitmap& b, int width) {
    for (std::uint32_t y = 0; y < a.height; ++y) {
      for (int x = 0; x < width; ++x) {
        Pixel p = pixelAt(a, x, static_cast<int>(y)), q = pixelAt(b, x, static_cast<int>(y));
        if (p.r != q.r || p.g != q.g || p.b != q.b) {
          return false;
        }
      }
    }
    return true;
  };
  const ImageBitmap cut = render("Hello\u2026", plain);
  struct Case {
    const char* name;
    std::string text;
    std::function<void(UILabel&)> configure;
    bool showsHelloCut; // the whole picture is that of "Hello…"
  };
  const Case breaks[] = {
      {"line feed", "Hello\nWorld", plain, true},
      {"carriage return and line feed", "Hello\r\nWorld", plain, true},
      {"line separator", "Hello\u2028World", plain, true},
      {"paragraph separator", "Hello\u2029World", plain, true},
      {"as many lines as fit", "Hello\nWorld", [](UILabel& l) { l.setNumberOfLines(0); }, false},
  };
  for (const Case& c : breaks) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(same(render(c.text, c.configure), cut, 240), c.showsHelloCut);
  }
  // Too wide for the label: the start is drawn at full size (as "Mess" alone), unless the
  // label adjusts its font size.
  const std::string wide = "Messages from everyone you know";
  const ImageBitmap start = render("Mess", plain);
  EXPECT_TRUE(same(render(wide, plain), start, 60));
  EXPECT_FALSE(
      same(render(wide, [](UILabel& l) { l.setAdjustsFontSizeToFitWidth(true); }), start, 60));
}

// Address-space caps and AddressSanitizer's shadow memory do not mix.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceCapWorks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSpaceCapWorks = false;
#else
constexpr bool kAddressSpaceCapWorks = true;
#endif
#else
constexpr bool kAddressSpaceCapWorks = true;
#endif

std::size_t addressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// A large picture under a cap on the process's address space, as a small device has: a picture
// whose pixels cannot be held is left out, one that can is drawn without a second copy of its
// size. Each case runs in a child whose cap is what it already uses plus the headroom.
TEST(RenderBanner, PictureUnderAnAddressSpaceCap) {
  if (!kAddressSpaceCapWorks) {
    GTEST_SKIP() << "no address-space cap under AddressSanitizer";
  }
  constexpr std::size_t MiB = 1u << 20;
  struct Case {
    const char* name;
    std::string png;
    std::size_t headroom;
    std::array<int, 3> shows; // at the banner's right edge
  };
  std::vector<std::uint8_t> purple(std::size_t{4} * 4096 * 2048);
  for (std::size_t i = 0; i < purple.size(); i += 4) {
    purple[i] = 150, purple[i + 1] = 40, purple[i + 2] = 160, purple[i + 3] = 255;
  }
  const Case cases[] = {
      // 64 MiB of pixels, all clear: the background colour shows.
      {"8192 x 2048, more than the headroom", fixtures::pngBomb(8192, 2048), 40 * MiB, {0, 128, 0}},
      // 32 MiB of pixels: they fit once, not twice.
      {"4096 x 2048, fits once", fixtures::png(4096, 2048, purple), 48 * MiB, {150, 40, 160}},
  };
  purple = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      // Nothing of the child may unwind into the test runner: an escaping exception ends it, as
      // it would end SpringBoard.
      [&]() noexcept {
        // Fonts and the renderer's first allocations are made before the cap.
        BannerScreen warm("Vantrel", "Warming up", UIColor::whiteColor(), UIColor::whiteColor(),
                          UIColor::blackColor(), nullptr);
        ScreenRenderer::render(*warm.window);
        BannerScreen s("Vantrel", "A large picture", UIColor::whiteColor(), UIColor::whiteColor(),
                       UIColor::colorWithRedGreenBlueAlpha(0, 0.5, 0, 1),
                       UIImage::imageWithData(NSData::dataWithBytes(c.png), 2));
        rlimit cap{addressSpaceInUse() + c.headroom, addressSpaceInUse() + c.headroom};
        if (::setrlimit(RLIMIT_AS, &cap) != 0) {
          ::_exit(2);
        }
        ImageBitmap picture = ScreenRenderer::render(*s.window);
        ::_exit(near(pixelAt(picture, 630, 4), c.shows[0], c.shows[1], c.shows[2]) ? 0 : 3);
      }();
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the drawing ended with signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: the banner shows the wrong colour";
  }
}

// The picker draws the photos on screen only, each from a thumbnail made the first time it
// shows and kept while the picker is open: a photo replaced on disk meanwhile keeps its
// thumbnail, one scrolled into view gets its thumbnail then.
TEST(RenderImagePicker, DrawsThePhotosOnScreenFromThumbnailsMadeOnce) {
  constexpr const char* kAlbum = "/var/mobile/Media/DCIM/100APPLE/";
  auto solid = [](std::array<std::uint8_t, 3> rgb) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 32 * 24; ++i) {
      rgba.insert(rgba.end(), {rgb[0], rgb[1], rgb[2], 255});
    }
    return fixtures::png(32, 24, rgba);
  };
  TestDevice::reset();
  for (int i = 1; i <= 40; ++i) {
    TestDevice::write(fmt::format("{}P{:02}.png", kAlbum, i), solid({220, 20, 30}));
  }
  auto window = std::make_shared<UIWindow>(UIScreen::mainScreen()->bounds());
  window->makeKeyAndVisible();
  auto presenter = std::make_shared<UIViewController>();
  window->addSubview(presenter->view());
  auto picker = std::make_shared<UIImagePickerController>();
  presenter->presentModalViewControllerAnimated(picker, true);
  auto* grid = dynamic_cast<UIImagePickerView*>(picker->view().get());
  ASSERT_NE(grid, nullptr);
  window->layoutIfNeeded();
  // Where the index-th photo's middle is on the screen (the picker sits under the status bar).
  auto middle = [&](std::size_t index) {
    CGRect frame = UIImagePickerView::thumbnailFrame(index);
    return std::pair<int, int>(2 * (frame.origin.x + 37),
                               2 * (20 + frame.origin.y + 37 - grid->gridOffset()));
  };

  ImageBitmap first = ScreenRenderer::render(*window);
  // Six rows show, the sixth in part: 24 photos have thumbnails, the rest were not read.
  for (std::size_t i = 0; i < 40; ++i) {
    EXPECT_EQ(grid->hasThumbnail(i), i < 24) << "photo " << i;
  }
  auto [x0, y0] = middle(0);
  EXPECT_TRUE(near(pixelAt(first, x0, y0), 220, 20, 30));

  TestDevice::write(fmt::format("{}P01.png", kAlbum), solid({20, 30, 220}));
  TestDevice::write(fmt::format("{}P40.png", kAlbum), solid({20, 30, 220}));
  ImageBitmap again = ScreenRenderer::render(*window);
  EXPECT_TRUE(near(pixelAt(again, x0, y0), 220, 20, 30)) << "the thumbnail made first stays";

  grid->scrollBy(1000);
  ImageBitmap scrolled = ScreenRenderer::render(*window);
  EXPECT_TRUE(grid->hasThumbnail(39));
  auto [x39, y39] = middle(39);
  EXPECT_TRUE(near(pixelAt(scrolled, x39, y39), 20, 30, 220)) << "made when it first showed";
  picker->dismissModalViewControllerAnimated(true);
}

// The fallback chain is whole wherever pictures are made: scripts/install-deps installs every
// font package it reads.
TEST(RenderFonts, EveryFaceOfTheChainLoads) {
  EXPECT_EQ(FontChain::missingFiles(), std::vector<std::string>{});
}

// Text that the chain's first faces hold is laid out with them alone; text with a character
// only a later face has (or that is no UTF-8) with the whole chain.
TEST(RenderFonts, TextTheFirstFacesHoldNeedsNoOtherFile) {
  PangoFontMap* first = FontChain::fontMapFor("You have new mail");
  struct Case {
    const char* text;
    bool first;
  } cases[] = {{"", true},
               {"Caf\u00e9, na\u00efve \u2014 \u2026 \u2709 \u266b", true},
               {"line\none", true},
               {"\u4f60\u597d", false},
               {"mail \U0001F642", false},
               {"\u05e9\u05dc\u05d5\u05dd", true}, // Hebrew: DejaVu Sans has it
               {"\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35", false},
               {"\xff\xfe", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(FontChain::fontMapFor(c.text) == first, c.first) << c.text;
  }
}

// A pattern colour tiles its image at the image's own scale: a 2-pixel tile of black and
// white is 2 points wide at scale 1 (4 pixels at the screen's scale 2), 1 point at scale 2.
TEST(RenderPattern, TilesAtTheImagesScale) {
  for (CGFloat scale : {1.0, 2.0}) {
    ImageBitmap tile{2, 1, {0, 0, 0, 255, 255, 255, 255, 255}};
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 8, 2));
    view->setBackgroundColor(UIColor::colorWithPatternImage(UIImage::imageWithBitmap(tile, scale)));
    ImageBitmap picture = ScreenRenderer::render(*view);
    int run = scale == 1.0 ? 2 : 1; // pixels of one tile pixel
    for (int x = 0; x < 16; ++x) {
      bool black = (x / run) % 2 == 0;
      EXPECT_TRUE(
          near(pixelAt(picture, x, 1), black ? 0 : 255, black ? 0 : 255, black ? 0 : 255, 0))
          << "scale " << scale << ", x " << x;
    }
  }
}

TEST(RenderImageView, StretchesItsImageAndIsClippedByItsSuperview) {
  auto root = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
  root->setBackgroundColor(UIColor::blackColor());
  auto clip = std::make_shared<UIView>(CGRectMake(10, 10, 40, 40));
  clip->setClipsToBounds(true);
  auto image = std::make_shared<UIImageView>(CGRectMake(10, 10, 60, 60));
  image->setImage(screens::gradientImage(2, 2, {255, 0, 0}, {255, 0, 0}, 1));
  clip->addSubview(image);
  root->addSubview(clip);
  auto hidden = std::make_shared<UIView>(CGRectMake(60, 60, 30, 30));
  hidden->setBackgroundColor(UIColor::whiteColor());
  hidden->setHidden(true);
  root->addSubview(hidden);

  ImageBitmap picture = ScreenRenderer::render(*root);
  EXPECT_TRUE(near(pixelAt(picture, 2 * 25, 2 * 25), 255, 0, 0)); // the image
  EXPECT_TRUE(near(pixelAt(picture, 2 * 49, 2 * 49), 255, 0, 0)); // stretched to the clip's edge
  EXPECT_TRUE(near(pixelAt(picture, 2 * 55, 2 * 55), 0, 0, 0));   // cut off by the clip
  EXPECT_TRUE(near(pixelAt(picture, 2 * 15, 2 * 15), 0, 0, 0));   // before the image view
  EXPECT_TRUE(near(pixelAt(picture, 2 * 75, 2 * 75), 0, 0, 0));   // the hidden view
}

TEST(RenderSlider, TintsItsTrackUpToTheThumb) {
  MainScreen screen;
  screen.openPanel(0.5f, 0.5f, 0.5f);
  ImageBitmap picture = ScreenRenderer::render(*screen.window);
  // The red slider: x 25 to 295 in the panel, y 50 to 60, under the status bar's 20 points.
  int y = 2 * (20 + 55);
  EXPECT_GT(pixelAt(picture, 2 * 80, y).r, 180);
  EXPECT_LT(pixelAt(picture, 2 * 80, y).g, 90);
  Pixel right = pixelAt(picture, 2 * 240, y);
  EXPECT_GT(right.g, 180);
  EXPECT_GT(right.b, 180);
  Pixel thumb = pixelAt(picture, 2 * 160, y);
  EXPECT_GT(thumb.r + thumb.g + thumb.b, 3 * 200);
}

// The file decodes to the very pixels that render gives, for an opaque screen (written as
// RGB), for SpringBoard's (its home screen copied from the picture drawn once) and for a tree
// with see-through pixels (RGBA, unpremultiplied), and again when the same tree is shot twice.
TEST(RenderWritePNG, WritesThePictureItRenders) {
  MainScreen main;
  BannerScreen banner("Mail", "You have new mail", nullptr, nullptr, UIColor::whiteColor(),
                      screens::gradientImage(640, 200, {200, 40, 40}, {40, 40, 200}, 2));
  auto clear = std::make_shared<UIView>(CGRectMake(0, 0, 40, 30));
  auto glass = std::make_shared<UIView>(CGRectMake(5, 5, 20, 20));
  glass->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.9, 0.3, 0.1, 0.5));
  clear->addSubview(glass);
  auto faint = std::make_shared<UIImageView>(CGRectMake(22, 4, 16, 22));
  faint->setImage(UIImage::imageWithBitmap(ImageBitmap{2, 1, {10, 250, 90, 60, 250, 10, 90, 3}}));
  clear->addSubview(faint);
  struct Case {
    const char* name;
    const UIView& tree;
  };
  const Case cases[] = {{"app's screen", *main.window},
                        {"SpringBoard with a banner", *banner.window},
                        {"see-through views", *clear}};
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vantrel-render-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "shot.png").string();
  for (const Case& c : cases) {
    for (int shot = 0; shot < 2; ++shot) {
      std::string error;
      ASSERT_TRUE(ScreenRenderer::writePNG(c.tree, path, &error)) << c.name << ": " << error;
      std::ifstream in(path, std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      auto decoded = ImageCodec::decode(bytes.str());
      ASSERT_TRUE(decoded) << c.name;
      ImageBitmap rendered = ScreenRenderer::render(c.tree);
      EXPECT_EQ(decoded->width, rendered.width) << c.name;
      EXPECT_EQ(decoded->height, rendered.height) << c.name;
      EXPECT_EQ(decoded->rgba, rendered.rgba) << c.name << ", shot " << shot;
    }
  }
  ImageBitmap seeThrough = ScreenRenderer::render(*clear);
  EXPECT_EQ(pixelAt(seeThrough, 0, 0).a, 0);
  EXPECT_TRUE(near(pixelAt(seeThrough, 20, 20), 230, 77, 26, 2)); // straight colour, not dimmed
  EXPECT_EQ(pixelAt(seeThrough, 20, 20).a, 128);
  // Only the picture is left in the folder: no temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  std::filesystem::remove_all(dir);
}

// A SpringBoard window moved by half a point, or cut by a clip, is drawn where it lies; the
// home screen's picture drawn once is only copied where it gives the same pixels.
TEST(RenderHomeScreen, MovedOrClippedWindowIsDrawnAsItLies) {
  BannerScreen banner("Mail", "You have new mail", nullptr, nullptr, UIColor::whiteColor(),
                      nullptr);
  ImageBitmap whole = ScreenRenderer::render(*banner.window);
  auto root = std::make_shared<UIView>(CGRectMake(0, 0, 330, 490));
  root->setBackgroundColor(UIColor::blackColor());
  auto clip = std::make_shared<UIView>(CGRectMake(0, 0, 330, 490));
  clip->setClipsToBounds(true);
  root->addSubview(clip);
  clip->addSubview(banner.window);
  for (CGFloat dx : {0.0, 0.5, 4.0}) {
    banner.window->setFrame(CGRectMake(dx, 0, 320, 480));
    clip->setFrame(CGRectMake(0, 0, 330, 490));
    ImageBitmap moved = ScreenRenderer::render(*root);
    int shift = static_cast<int>(dx * 2);
    if (dx == std::floor(dx)) {
      // Whole points: the same pixels, moved.
      for (int y : {100, 500, 900}) {
        for (int x : {40, 320, 600}) {
          Pixel a = pixelAt(moved, x + shift, y), b = pixelAt(whole, x, y);
          EXPECT_TRUE(near(a, b.r, b.g, b.b, 0)) << "dx " << dx << " at " << x << "," << y;
        }
      }
    } else {
      Pixel a = pixelAt(moved, 300, 500), b = pixelAt(whole, 300, 500);
      EXPECT_TRUE(near(a, b.r, b.g, b.b, 12)) << "dx " << dx;
    }
    // A clip through the middle of the home screen: black past it.
    clip->setFrame(CGRectMake(0, 0, 100.5, 490));
    ImageBitmap clipped = ScreenRenderer::render(*root);
    Pixel inside = pixelAt(clipped, 100, 500), past = pixelAt(clipped, 400, 500);
    Pixel expected = pixelAt(whole, 100 - shift, 500);
    EXPECT_TRUE(near(inside, expected.r, expected.g, expected.b, 0)) << "dx " << dx;
    EXPECT_TRUE(near(past, 0, 0, 0, 0)) << "dx " << dx;
  }
}

// A bitmap's surface is made once while the bitmap lives, and never given for another bitmap,
// even one made where a bitmap gone was.
TEST(RenderSurfaceCache, KeepsASurfaceWhileItsBitmapLives) {
  auto make = [](std::uint8_t red) {
    ImageBitmap bitmap{4, 4, {}};
    for (int i = 0; i < 16; ++i) {
      bitmap.rgba.insert(bitmap.rgba.end(), {red, 0, 0, 255});
    }
    return std::make_shared<const ImageBitmap>(std::move(bitmap));
  };
  auto redOf = [](const std::shared_ptr<cairo_surface_t>& surface) {
    cairo_surface_flush(surface.get());
    return (*reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface.get())) >>
            16) &
           0xff;
  };
  auto first = make(200);
  auto surface = SurfaceCache::surfaceOf(first, 4, 4);
  ASSERT_TRUE(surface);
  EXPECT_EQ(SurfaceCache::surfaceOf(first, 4, 4), surface);
  auto half = SurfaceCache::surfaceOf(first, 2, 2);
  ASSERT_TRUE(half);
  EXPECT_NE(half, surface);
  EXPECT_EQ(cairo_image_surface_get_width(half.get()), 2);
  EXPECT_EQ(redOf(half), 200u);
  for (int round = 0; round < 64; ++round) {
    first.reset();
    first = make(static_cast<std::uint8_t>(round));
    EXPECT_EQ(redOf(SurfaceCache::surfaceOf(first, 4, 4)), static_cast<unsigned>(round));
  }
  EXPECT_EQ(SurfaceCache::surfaceOf(nullptr, 4, 4), nullptr);
  EXPECT_EQ(SurfaceCache::surfaceOf(std::make_shared<const ImageBitmap>(), 1, 1), nullptr);
}

TEST(RenderWritePNG, ReportsAFolderThatIsMissing) {
  MainScreen screen;
  std::string path =
      (std::filesystem::temp_directory_path() / "vantrel-no-such-folder" / "shot.png").string();
  std::string error;
  EXPECT_FALSE(ScreenRenderer::writePNG(*screen.window, path, &error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_FALSE(ScreenRenderer::writePNG(*screen.window, "", &error));
  EXPECT_FALSE(error.empty());
}

} // namespace
