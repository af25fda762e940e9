// 100,000 banner layouts with the real Vantrel.dylib loaded while another process keeps
// replacing the settings file and the themes' files, under LeakSanitizer: no leak, no crash,
// and every layout leaves the banner in the shape the hook gives it.
#include "support/ImageFixtures.h"
#include "support/TestDevice.h"

#include "Foundation/NSData.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSNumber.h"
#include "SpringBoard/SBBulletinBannerView.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "objc/runtime.h"
#include "shared/ThemeStore.h"

#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>

#include <csignal>
#include <dlfcn.h>
#include <iostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using root = TestDevice;

constexpr int kLayouts = 100000;

Ref<NSDictionary> settings(const char* theme, const char* system) {
  return std::make_shared<NSDictionary>(NSDictionary::Entries{{ThemeStore::kCurrentThemeKey, theme},
                                                              {ThemeStore::kSystemKey, system}});
}

Ref<NSDictionary> theme(float value) {
  NSDictionary::Entries entries;
  for (const char* key :
       {ThemeStore::kTitleColorR, ThemeStore::kMessageColorG, ThemeStore::kBackgroundColorB}) {
    entries[key] = NSNumber::numberWithFloat(value);
  }
  return std::make_shared<NSDictionary>(entries);
}

// The other process: the app rewriting what the banner reads, in every shape it may take.
[[noreturn]] void rewriteForever() {
  // The plain PNG and the JPEG must stay in front: the system theme's step picks from the first
  // two entries, the user theme's from all six.
  std::vector<std::string> pictures = {fixtures::png(8, 4, fixtures::gradient(8, 4, false)),
                                       fixtures::jpeg(6, 6),
                                       fixtures::pngClaiming(100000, 100000),
                                       fixtures::pngBomb(2048, 2048),
                                       "\x89PNG\r\n",
                                       ""};
  const std::string user = std::string(ThemeStore::kUserThemeDirectory) + "/Soak";
  const std::string system = "/Library/Application Support/Vantrel/Aqua Shine";
  // Six kinds of change take turns. Dividing i by 6 counts the rounds, which lets a step choose a
  // different input each time it comes up.
  for (unsigned i = 0;; ++i) {
    switch (i % 6) {
    case 0:
      settings("Soak", "NO")->writeToFileAtomically(ThemeStore::kSettingsPath, true);
      break;
    case 1:
      settings("Aqua Shine", "YES")->writeToFileAtomically(ThemeStore::kSettingsPath, true);
      break;
    case 2:
      // The value moves in hundredths with i: 2 gives 0.02 and 104 gives 0.04.
      theme(static_cast<float>(i % 100) / 100)->writeToFileAtomically(user + "/Info.plist", true);
      break;
    case 3:
      // Two texts that break off early, in turn: i = 3 writes the XML start, i = 9 the brace form,
      // i = 15 the XML again.
      NSData::dataWithBytes(i % 12 < 6 ? "<plist><dict><key>" : "{ TitleColorR = (")
          ->writeToFileAtomically(user + "/Info.plist", true);
      break;
    case 4:
      // i = 4 takes entry 0, i = 10 entry 1, and so on to i = 34, which writes the empty file; i =
      // 40 starts over.
      NSData::dataWithBytes(pictures[i / 6 % pictures.size()])
          ->writeToFileAtomically(user + "/bannerbg@2x.png", true);
      break;
    case 5:
      NSData::dataWithBytes(pictures[i / 6 % 2])
          ->writeToFileAtomically(system + "/bannerbg@2x.png", true);
      break;
    }
    // 599 is also a turn of case 5, so the settings stay missing only until the next step, i =
    // 600, writes them again in case 0.
    if (i % 600 == 599) {
      ::unlink(root::hostPath(ThemeStore::kSettingsPath).c_str());
    }
  }
}

TEST(BannerSoak, HundredThousandLayoutsLeakNothing) {
  root::host();
  root::reset();
  root::makeFolder("/var/mobile/Library/Preferences");
  root::makeFolder(std::string(ThemeStore::kUserThemeDirectory) + "/Soak");
  root::makeFolder("/Library/Application Support/Vantrel/Aqua Shine");
  // Written once, before the fork; the other process replaces this theme's picture but not its
  // Info.plist.
  theme(0.5f)->writeToFileAtomically("/Library/Application Support/Vantrel/Aqua Shine/Info.plist",
                                     true);
  ASSERT_NE(nullptr, ::dlopen(VANTREL_DYLIB_PATH, RTLD_NOW | RTLD_LOCAL)) << ::dlerror();

  pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    rewriteForever();
  }
  // The writer never ends by itself. The destructor kills and reaps it on each way out of the
  // test, including the early return of a failed ASSERT.
  struct Stop {
    pid_t pid;
    ~Stop() {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  } stop{writer};

  std::shared_ptr<SBBulletinBannerView> banner;
  int pictures = 0;
  for (int i = 0; i < kLayouts; ++i) {
    // A new banner now and then, as notifications come and go; most layouts are passes over
    // the one showing.
    if (i % 10 == 0) {
      // Ten layouts per banner make 10,000 banners; the assignment drops the previous one, so its
      // teardown is exercised too.
      banner = std::make_shared<SBBulletinBannerView>("Soak", std::to_string(i));
    }
    banner->layoutSubviews();
    const auto& background = banner->backgroundImageView();
    // The height must hold whatever the writer has just left on disk, with or without a picture.
    ASSERT_EQ(500.0, background->frame().size.height) << "layout " << i;
    if (background->image() != nullptr) {
      ++pictures;
      // Asked for at most 200 times in the run. The bitmap is thrown away; what counts is that
      // asking neither crashes nor leaks.
      if (i % 500 == 0) {
        (void)background->image()->bitmap();
      }
    }
  }
  // Memory still reachable through the banner would not count as leaked, so the last one has to go
  // before the check.
  banner.reset();

  // The picture count depends on how the two processes interleave, so it is printed and not
  // checked.
  std::cout << kLayouts << " layouts, " << pictures << " with a picture\n";
  // This form of the check returns non-zero on a leak instead of ending the process, so the test
  // fails normally and the writer is still stopped.
  EXPECT_EQ(0, __lsan_do_recoverable_leak_check()) << "LeakSanitizer found leaks (above)";
}

} // namespace
