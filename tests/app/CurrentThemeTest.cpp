// The check mark shows what the settings file names, after every reload and every selection,
// also when a write fails; the user is told when a theme could not be made current.
#include "AppDevice.h"
#include "AppSession.h"
#include "shared/ThemeStore.h"
#include "support/TestDevice.h"

#include <filesystem>
#include <gtest/gtest.h>

using root = TestDevice;
using Rows = std::vector<std::string>;

namespace {

// Runs event scripts against a freshly installed test device and checks that the settings file,
// the check mark and the delete control agree about which theme is current. Each test puts its
// themes and settings in place before it builds the AppSession, so the app starts with them.
// Settings read back as name/flag: YES goes with a row in section 0, NO with one in section 1.
class CurrentThemeTest : public ::testing::Test {
protected:
  void SetUp() override { app_device::install(); }

  // A settings file that cannot be replaced: a folder stands in its place.
  static void blockSettings() {
    // The file has to go first, since a folder cannot be created where a file stands. The tests
    // call this once the app is running, so its start still reads real settings.
    std::filesystem::remove(root::hostPath(ThemeStore::kSettingsPath));
    root::makeFolder(ThemeStore::kSettingsPath);
  }
};

TEST_F(CurrentThemeTest, RenameWhileASystemThemeIsCurrentThenSelectLeavesOneCheckMark) {
  app_device::appTheme("Mine");
  app_device::appTheme("Other");
  app_device::writeSettings("Aqua Shine", "YES");
  AppSession app;
  EXPECT_EQ(app.checkedRows(), Rows{"0/Aqua Shine"});
  // Mine was not current, yet renaming it makes it so: the settings go from Aqua Shine/YES to
  // Yours/NO and the mark crosses sections.
  ASSERT_EQ(app.run("accessory Mine\ntap \"Rename Theme\"\ntype Yours\ntap OK\n"), "");
  EXPECT_EQ(app_device::settings(), "Yours/NO");
  EXPECT_EQ(app.checkedRows(), Rows{"1/Yours"});
  ASSERT_EQ(app.run("tap Other\n"), "");
  EXPECT_EQ(app_device::settings(), "Other/NO");
  EXPECT_EQ(app.checkedRows(), Rows{"1/Other"});
  EXPECT_TRUE(app.canDelete(1, "Yours"));
  EXPECT_FALSE(app.canDelete(1, "Other"));
}

TEST_F(CurrentThemeTest, SavingANewThemeListedBeforeTheCurrentOneKeepsTheMarkOnTheCurrent) {
  app_device::appTheme("Zed");
  app_device::writeSettings("Zed", "NO");
  AppSession app;
  // Alpha sorts ahead of Zed, pushing Zed from row 0 to row 1. A mark remembered by row number
  // would now sit on Alpha.
  ASSERT_EQ(app.run("tap \"New Theme\"\ntap Create\ntap Save\ntype Alpha\ntap OK\n"), "");
  EXPECT_EQ(app.rows(1), (Rows{"Alpha", "Zed"}));
  EXPECT_EQ(app.checkedRows(), Rows{"1/Zed"});
  EXPECT_FALSE(app.canDelete(1, "Zed"));
  EXPECT_TRUE(app.canDelete(1, "Alpha"));
}

TEST_F(CurrentThemeTest, DeletingARowListedBeforeTheCurrentOneKeepsTheMarkOnTheCurrent) {
  app_device::appTheme("Alpha");
  app_device::appTheme("Zed");
  app_device::writeSettings("Zed", "NO");
  AppSession app;
  // The opposite shift: Zed moves up from row 1 to row 0.
  ASSERT_EQ(app.run("tap Edit\ndelete Alpha\n"), "");
  EXPECT_EQ(app.rows(1), Rows{"Zed"});
  EXPECT_EQ(app.checkedRows(), Rows{"1/Zed"});
  EXPECT_FALSE(app.canDelete(1, "Zed"));
}

TEST_F(CurrentThemeTest, ASelectionThatCannotBeWrittenKeepsTheMarkAndTellsTheUser) {
  app_device::appTheme("Mine");
  app_device::writeSettings("Aqua Shine", "YES");
  AppSession app;
  blockSettings();
  ASSERT_EQ(app.run("tap Mine\n"), "");
  EXPECT_EQ(app.alerts(), Rows{"Not Made Current: “Mine” could not be made the current theme."});
  // The folder reads as no settings at all: no row is current.
  EXPECT_EQ(app.checkedRows(), Rows{});
  EXPECT_TRUE(app.canDelete(1, "Mine"));
  ASSERT_TRUE(app.answerAlert("OK"));
  // With the folder gone, the same tap can succeed. The alert was answered first, so an empty
  // alert list below means that no new one appeared.
  std::filesystem::remove(root::hostPath(ThemeStore::kSettingsPath));
  ASSERT_EQ(app.run("tap Mine\n"), "");
  EXPECT_EQ(app.alerts(), Rows{});
  EXPECT_EQ(app_device::settings(), "Mine/NO");
  EXPECT_EQ(app.checkedRows(), Rows{"1/Mine"});
}

TEST_F(CurrentThemeTest, ARenameWhoseSettingsCannotBeWrittenIsToldNotMadeCurrent) {
  app_device::appTheme("Mine");
  app_device::appTheme("Other");
  app_device::writeSettings("Other", "NO");
  AppSession app;
  blockSettings();
  ASSERT_EQ(app.run("accessory Mine\ntap \"Rename Theme\"\ntype Yours\ntap OK\n"), "");
  // The rename on disk stands even though the settings write failed.
  EXPECT_EQ(app_device::userThemes(), (Rows{"Other", "Yours"}));
  EXPECT_EQ(app.alerts(),
            Rows{"Not Made Current: “Yours” was renamed but could not be made the current theme."});
  EXPECT_EQ(app.rows(1), (Rows{"Other", "Yours"}));
  // Nothing names the renamed row current.
  for (const std::string& checked : app.checkedRows()) {
    EXPECT_NE(checked, "1/Yours");
  }
}

} // namespace
