// The controller in-process over a temporary device root: the theme index, and the list's
// answers for rows the table does not show.
#include "RootViewController.h"

#include "Foundation/NSFileManager.h"
#include "shared/ThemeStore.h"
#include "support/TestDevice.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using device = TestDevice;

namespace {

// Checks the controller directly, without event scripts, over a device root that is emptied before
// each test. The index tests fill the two theme directories in various ways and compare what a
// reload puts under each section's key. The others lay out the view and then call the table's
// delegate methods by hand with rows a user could not normally act on: rows without a cell, or
// rows whose names would lead outside a theme's own folder. They then look at the disk to see that
// nothing was changed.
const std::string kUserDir = ThemeStore::kUserThemeDirectory;
const std::string kSystemDir = "/Library/Application Support/Vantrel";

// Reaches the controller's fields as a subclass may.
struct Probe : RootViewController {
  using RootViewController::countries;
  using RootViewController::directoryContents;
  using RootViewController::mainTableView;
};

// Keeps the array's order, so the comparisons below check sorting as well as content.
std::vector<std::string> namesOf(const Ref<NSObject>& value) {
  std::vector<std::string> names;
  for (const Ref<NSObject>& name : *ref_cast<NSArray>(value)) {
    names.push_back(name->descriptionText());
  }
  return names;
}

// Gives the theme the two keys Removable and CreatedUsingApp, and returns its device path, not the
// host path.
std::string removableTheme(const std::string& name) {
  std::string folder = kUserDir + "/" + name;
  device::write(folder + "/Info.plist",
                "<plist version=\"1.0\"><dict><key>Removable</key><real>1.0</real>"
                "<key>CreatedUsingApp</key><string>YES</string></dict></plist>");
  return folder;
}

// A file that cannot be opened gives an empty string, so comparing two results shows a change in
// content but does not prove the file exists.
std::string hostBytes(const std::string& devicePath) {
  std::ifstream in(device::hostPath(devicePath), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class RootViewControllerTest : public ::testing::Test {
protected:
  void SetUp() override { device::reset(); }
};

TEST_F(RootViewControllerTest, ThemeIndexHasBothSectionsWhateverTheDirectoriesHold) {
  struct Case {
    const char* what;
    void (*prepare)();
    std::vector<std::string> system, user;
  };
  // A directory that is missing, or is really a plain file, must count as an empty list and leave
  // the other section as it is.
  const std::vector<Case> cases = {
      {"neither directory", [] {}, {}, {}},
      {"user directory is a file",
       [] {
         device::write(kUserDir, "not a folder");
         device::makeFolder(kSystemDir + "/Aqua Shine");
       },
       {"Aqua Shine"},
       {}},
      {"system directory is a file",
       [] {
         device::write(kSystemDir, "not a folder");
         device::makeFolder(kUserDir + "/Mine");
       },
       {},
       {"Mine"}},
      {"both listed, hidden and stray entries included",
       [] {
         device::makeFolder(kSystemDir + "/Graphite");
         device::makeFolder(kSystemDir + "/Aqua Shine");
         device::makeFolder(kUserDir + "/Mine");
         device::write(kUserDir + "/.hidden", "");
         device::write(kUserDir + "/stray.txt", "");
       },
       {"Aqua Shine", "Graphite"},
       {".hidden", "Mine", "stray.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs once for the whole table, so each case needs its own reset. Otherwise the file
    // the second case puts at the user directory would block the folder the third creates there.
    device::reset();
    c.prepare();
    Probe controller;
    controller.reloadThemeIndex();
    // Both keys must be present even when their lists are empty.
    EXPECT_EQ(controller.countries->count(), 2u);
    EXPECT_EQ(namesOf(controller.countries->objectForKey("Default Themes")), c.system);
    EXPECT_EQ(namesOf(controller.countries->objectForKey("Themes")), c.user);
    // The user listing is held once: the index names the very same array.
    EXPECT_EQ(controller.countries->objectForKey("Themes").get(),
              controller.directoryContents.get());
  }
}

// Rows laid out past the bottom of the 400-point list have no cell on screen.
class OffScreenRowTest : public RootViewControllerTest {
protected:
  // The base SetUp comes first because its reset would wipe the themes written here.
  void SetUp() override {
    RootViewControllerTest::SetUp();
    for (int i = 0; i < 30; ++i) {
      // Padding to two digits makes name order match row order: Theme 00 is row 0 and Theme 25 is
      // row 25, the row the tests below act on.
      removableTheme(fmt::format("Theme {:02}", i));
    }
    controller = std::make_shared<Probe>();
    controller->view()->layoutIfNeeded();
    table = controller->mainTableView.get();
    offScreen = NSIndexPath::indexPathForRowInSection(25, 1);
    // The tests built on this fixture only mean something while this row has no cell, so setup
    // stops here if it gets one.
    ASSERT_EQ(table->cellForRowAtIndexPath(offScreen), nullptr);
  }

  std::shared_ptr<Probe> controller;
  UITableView* table = nullptr;
  Ref<NSIndexPath> offScreen;
};

TEST_F(OffScreenRowTest, CannotBeEdited) {
  EXPECT_FALSE(controller->tableViewCanEditRowAtIndexPath(table, offScreen));
}

TEST_F(OffScreenRowTest, DeleteRemovesNothing) {
  controller->tableViewCommitEditingStyleForRowAtIndexPath(table, UITableViewCellEditingStyleDelete,
                                                           offScreen);
  // Both the folder and the index must be untouched; a row dropped from the list alone would show
  // in the count of 30.
  EXPECT_TRUE(device::exists(kUserDir + "/Theme 25/Info.plist"));
  EXPECT_EQ(controller->directoryContents->count(), 30u);
}

TEST_F(OffScreenRowTest, SelectionChangesNothing) {
  // Read after the view was laid out, so whatever loading wrote is already part of the starting
  // state.
  std::string before = hostBytes(ThemeStore::kSettingsPath);
  controller->tableViewDidSelectRowAtIndexPath(table, offScreen);
  EXPECT_EQ(hostBytes(ThemeStore::kSettingsPath), before);
  EXPECT_FALSE(controller->getCheckedIndexPath()->isEqual(offScreen.get()));
}

// A row whose name is not one path component must not reach the folder it would name.
TEST_F(RootViewControllerTest, DeleteRefusesNamesThatAreNotOneComponent) {
  // Joined to the user directory, the empty name and "." mean the directory itself, ".." its
  // parent, "../Preferences" a sibling folder and "Keep/Info.plist" a file inside another theme.
  for (const char* name : {"", ".", "..", "../Preferences", "Keep/Info.plist"}) {
    SCOPED_TRACE(name);
    device::reset();
    removableTheme("Keep");
    device::write("/var/mobile/Library/Preferences/other.plist", "keep");
    auto controller = std::make_shared<Probe>();
    controller->view()->layoutIfNeeded();
    // The index is set by hand because listing a directory would not produce these names.
    controller->setCountries(NSDictionary::dictionaryWithObjectsForKeys(
        NSArray::arrayWithObjects({NSArray::array(), NSArray::arrayWithObjects({name})}),
        NSArray::arrayWithObjects({"Default Themes", "Themes"})));
    UITableView* table = controller->mainTableView.get();
    table->reloadData();
    Ref<NSIndexPath> row = NSIndexPath::indexPathForRowInSection(0, 1);
    // The row must have a cell here. Without one the delete would be ignored as in the off-screen
    // tests, and the name would never be put to the test.
    ASSERT_NE(table->cellForRowAtIndexPath(row), nullptr);
    controller->tableViewCommitEditingStyleForRowAtIndexPath(
        table, UITableViewCellEditingStyleDelete, row);
    EXPECT_TRUE(device::exists(kUserDir + "/Keep/Info.plist"));
    EXPECT_TRUE(device::exists("/var/mobile/Library/Preferences/other.plist"));
    EXPECT_TRUE(device::exists(ThemeStore::kSettingsPath));
  }
}

} // namespace
