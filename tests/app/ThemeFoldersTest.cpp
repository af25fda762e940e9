// Work folders: what a killed save or delete left is removed at the next start and never
// listed; the user cannot give a theme a work folder's name; a user's own hidden folders stay.
#include "AppDevice.h"
#include "AppSession.h"
#include "shared/ThemeStore.h"
#include "support/TestDevice.h"

#include <gtest/gtest.h>

using root = TestDevice;
using Rows = std::vector<std::string>;

namespace {

const std::string kUserDir = std::string(ThemeStore::kUserThemeDirectory) + "/";

TEST(ThemeFolders, StartRemovesWhatAKilledSaveOrDeleteLeft) {
  app_device::install();
  app_device::appTheme("Mine");
  app_device::writeSettings("Aqua Shine", "YES");
  root::write(kUserDir + ".vantrel-new-41-1/Info.plist", "half");
  root::makeFolder(kUserDir + ".vantrel-new-41-2");
  root::write(kUserDir + ".vantrel-deleted-41-3/bannerbg@2x.png", "rest");
  root::write(kUserDir + ".hidden/Info.plist", "the user's own");
  AppSession app;
  EXPECT_EQ(app_device::userThemes(), (Rows{".hidden", "Mine"}));
  EXPECT_EQ(app.rows(1), (Rows{".hidden", "Mine"}));
}

TEST(ThemeFolders, WorkFoldersAreNeverListed) {
  app_device::install();
  app_device::appTheme("Mine");
  AppSession app;
  // One appears while the app runs (a removal that failed after a delete).
  root::makeFolder(kUserDir + ".vantrel-deleted-7-1");
  ASSERT_EQ(app.run("tap \"New Theme\"\ntap Create\ntap Save\ntype Fresh\ntap OK\n"), "");
  EXPECT_EQ(app.rows(1), (Rows{"Fresh", "Mine"}));
}

TEST(ThemeFolders, AWorkFolderNameCannotBeGiven) {
  struct Case {
    const char* what;
    const char* script;
  };
  const Case cases[] = {
      {"new theme", "tap \"New Theme\"\ntap Create\ntap Save\ntype .vantrel-new-1-1\ntap OK\n"},
      {"rename", "accessory Mine\ntap \"Rename Theme\"\ntype .vantrel-x\ntap OK\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app_device::install();
    app_device::appTheme("Mine");
    app_device::writeSettings("Aqua Shine", "YES");
    auto before = app_device::snapshot();
    AppSession app;
    ASSERT_EQ(app.run(c.script), "");
    EXPECT_EQ(app_device::snapshot(), before);
    EXPECT_EQ(
        app.alerts(),
        Rows{"Invalid Name: Names beginning with “.vantrel-” are kept for the app's own use."});
  }
}

} // namespace
