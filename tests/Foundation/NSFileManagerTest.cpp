/*
 * Checks listing, existence, creation, moving and removal through NSFileManager, along with the
 * errors that the failing calls give. Each test gets a fresh folder known by two names: "folder"
 * is its device path, handed to the code under test, and "host" is the same place on the host,
 * used to set up and to inspect. The case tables give errno values, and in the creating and moving
 * tests the cases share one folder and build on each other in order.
 */
#include "Foundation/NSFileManager.h"
#include "Foundation/NSArray.h"
#include "Foundation/NSError.h"
#include "Foundation/NSString.h"
#include "support/TestDevice.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> names(const Ref<NSArray>& listing) {
  std::vector<std::string> out;
  for (const Ref<NSObject>& name : *listing) {
    out.push_back(name->descriptionText());
  }
  return out;
}

class NSFileManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder = TestDevice::freshFolder();
    host = TestDevice::hostPath(folder);
  }
  Ref<NSString> path(const std::string& relative) const {
    return NSString::stringWithUTF8String(folder + relative);
  }
  void file(const std::string& relative, const std::string& bytes = "x") const {
    // Makes the parent folders first, so a test can name a deep file at once.
    fs::create_directories(fs::path(host + relative).parent_path());
    TestDevice::writeHostFile(host + relative, bytes);
  }

  NSFileManager* fm = NSFileManager::defaultManager();
  std::string folder, host;
};

} // namespace

TEST_F(NSFileManagerTest, ListingIsSortedByNameWithHiddenNamesAndNoDots) {
  // By bytes as unsigned values. Names of up to 16 bytes and longer ones are ordered apart and
  // merged, so the cases put 16- and 17-byte names with shared prefixes side by side.
  struct Case {
    const char* what;
    std::vector<std::string> files;
    std::vector<std::string> expected;
  };
  const std::string p15(15, 'p');
  const std::string p16(16, 'p');
  // "Theme 0000000001" has 16 bytes and is the start of two 17-byte names. It comes first, then
  // the one ending in a space (0x20), then the one ending in "0" (0x30). "ppp...oz" sorts before
  // sixteen p's because its 16th byte is smaller, although it is longer. In the third case 0x80
  // must follow 0x7f; compared as signed chars it would come first.
  const std::vector<Case> cases = {
      {"mixed",
       {"b", "a", ".hidden", "C", "10", "9", "Aqua Shine"},
       {".hidden", "10", "9", "Aqua Shine", "C", "a", "b"}},
      {"16 and 17 bytes",
       {"Theme 0000000002", "Theme 00000000010", "Theme 0000000001", "Theme 000000000",
        "Theme 00000000011", "Theme 0000000001 ", p16 + "a", p15 + "q", p16, p15 + "o" + "z"},
       {"Theme 000000000", "Theme 0000000001", "Theme 0000000001 ", "Theme 00000000010",
        "Theme 00000000011", "Theme 0000000002", p15 + "o" + "z", p16, p16 + "a", p15 + "q"}},
      {"bytes from 0x80",
       {"\xe2\x82\xac", "z", "\xc3\xa9t\xc3\xa9", "Z", p15 + "\x80", p15 + "\x7f", p16 + "\xff",
        p16 + "\x01"},
       {"Z", p16 + "\x01", p16 + "\xff", p15 + "\x7f", p15 + "\x80", "z", "\xc3\xa9t\xc3\xa9",
        "\xe2\x82\xac"}},
      {"empty folder", {}, {}},
  };
  for (const Case& c : cases) {
    const std::string dir = std::string("/") + c.what;
    fs::create_directories(host + dir);
    for (const std::string& name : c.files) {
      file(dir + "/" + name);
    }
    Ref<NSError> error;
    Ref<NSArray> listing = fm->contentsOfDirectoryAtPathError(path(dir), &error);
    // Stops here on a null listing, since names() goes on to read its members.
    ASSERT_NE(listing, nullptr) << c.what;
    EXPECT_EQ(names(listing), c.expected) << c.what;
    EXPECT_EQ(error, nullptr) << c.what;
  }
  // A folder is listed by its name, not entered.
  fs::create_directory(host + "/mixed/folder");
  file("/mixed/folder/nested");
  // "folder" is the greatest of the names by bytes, so it must be last; "nested" would sort after
  // it if the listing went into the folder.
  EXPECT_EQ(names(fm->contentsOfDirectoryAtPathError(path("/mixed"), nullptr)).back(), "folder");
  EXPECT_EQ(fm->contentsOfDirectoryAtPathError(path("/mixed/folder/"), nullptr)->count(), 1u);
}

TEST_F(NSFileManagerTest, ListingFailuresGiveNothingAndAnError) {
  file("/plain");
  for (const char* relative : {"/missing", "/plain"}) {
    Ref<NSError> error;
    EXPECT_EQ(fm->contentsOfDirectoryAtPathError(path(relative), &error), nullptr) << relative;
    EXPECT_NE(error, nullptr) << relative;
    // The domain says that the codes are errno values, which the later tests rely on.
    EXPECT_TRUE(error->domain()->isEqualToString(NSError::kPOSIXErrorDomain));
    EXPECT_NE(error->localizedDescription()->string().find(folder + relative), std::string::npos);
    // The error pointer may be null, and the failure is then told by the result alone.
    EXPECT_EQ(fm->contentsOfDirectoryAtPathError(path(relative), nullptr), nullptr);
  }
  EXPECT_EQ(fm->contentsOfDirectoryAtPathError(nullptr, nullptr), nullptr);
}

TEST_F(NSFileManagerTest, ExistenceFollowsLinksInsideTheRoot) {
  file("/file");
  fs::create_directory(host + "/dir");
  fs::create_symlink("dir", host + "/dirlink");
  fs::create_symlink("nowhere", host + "/dangling");
  struct Case {
    const char* relative;
    bool exists;
    bool directory;
  };
  // A path below a plain file and a link without a target both count as missing, while a link to a
  // folder counts as a folder.
  for (const Case& c : {Case{"/file", true, false}, Case{"/dir", true, true},
                        Case{"/dirlink", true, true}, Case{"/dangling", false, false},
                        Case{"/missing", false, false}, Case{"/file/x", false, false}}) {
    // Starts as the opposite of what is expected, so a call that leaves the flag unwritten fails
    // the check.
    bool isDirectory = !c.directory;
    EXPECT_EQ(fm->fileExistsAtPathIsDirectory(path(c.relative), &isDirectory), c.exists)
        << c.relative;
    EXPECT_EQ(fm->fileExistsAtPath(path(c.relative)), c.exists) << c.relative;
    if (c.exists) {
      EXPECT_EQ(isDirectory, c.directory) << c.relative;
    }
  }
  EXPECT_FALSE(fm->fileExistsAtPath(nullptr));
}

TEST_F(NSFileManagerTest, CreateDirectory) {
  file("/plain");
  fs::create_directory(host + "/existing");
  struct Case {
    const char* relative;
    bool intermediates;
    bool result;
    int code; // of the error when it fails
  };
  // The order matters. "/a/b/c" first fails for want of parents and is then made with them, and
  // "/a/./b/../b/d/" comes down to "/a/b/d" beside it. Asking for intermediates lets an existing
  // folder pass, but a plain file in its place is EEXIST either way, and one in the middle of the
  // path is ENOTDIR.
  const Case cases[] = {
      {"/new", false, true, 0},           {"/existing", false, false, EEXIST},
      {"/existing", true, true, 0},       {"/a/b/c", false, false, ENOENT},
      {"/a/b/c", true, true, 0},          {"/a/./b/../b/d/", true, true, 0},
      {"/plain", false, false, EEXIST},   {"/plain", true, false, EEXIST},
      {"/plain/x", true, false, ENOTDIR}, {"/..", false, false, EINVAL},
  };
  for (const Case& c : cases) {
    Ref<NSError> error;
    EXPECT_EQ(fm->createDirectoryAtPathWithIntermediateDirectoriesAttributesError(
                  path(c.relative), c.intermediates, nullptr, &error),
              c.result)
        << c.relative << " intermediates " << c.intermediates;
    // Cases that succeed have code 0 in the table, so they also check that no failure is reported
    // through the error.
    EXPECT_EQ(error->code(), c.code) << c.relative;
  }
  EXPECT_TRUE(fs::is_directory(host + "/new"));
  EXPECT_TRUE(fs::is_directory(host + "/a/b/c"));
  EXPECT_TRUE(fs::is_directory(host + "/a/b/d"));
  EXPECT_FALSE(fm->createDirectoryAtPathWithIntermediateDirectoriesAttributesError(
      path("/plain/y"), false, nullptr, nullptr));
}

TEST_F(NSFileManagerTest, MoveNeverReplacesAnExistingDestination) {
  file("/theme/Info.plist", "info");
  file("/other/Info.plist", "other");
  file("/plain", "plain");
  struct Case {
    const char* from;
    const char* to;
    bool result;
    int code;
  };
  // The successful rename comes last because the cases before it need "/theme" in place. A folder
  // cannot move into itself, hence EINVAL for "/theme/inside".
  const Case cases[] = {
      {"/theme", "/other", false, EEXIST},        {"/theme", "/plain", false, EEXIST},
      {"/plain", "/other", false, EEXIST},        {"/missing", "/anything", false, ENOENT},
      {"/theme", "/theme/inside", false, EINVAL}, {"/theme", "/renamed", true, 0},
  };
  for (const Case& c : cases) {
    Ref<NSError> error;
    EXPECT_EQ(fm->moveItemAtPathToPathError(path(c.from), path(c.to), &error), c.result)
        << c.from << " -> " << c.to;
    EXPECT_EQ(error->code(), c.code) << c.from << " -> " << c.to;
  }
  EXPECT_EQ(TestDevice::readHostFile(host + "/renamed/Info.plist"), "info");
  EXPECT_EQ(TestDevice::readHostFile(host + "/other/Info.plist"), "other");
  EXPECT_EQ(TestDevice::readHostFile(host + "/plain"), "plain");
  EXPECT_FALSE(fs::exists(host + "/theme"));
  EXPECT_FALSE(fm->moveItemAtPathToPathError(path("/renamed"), path("/other"), nullptr));
}

TEST_F(NSFileManagerTest, RemoveIsRecursiveAndLeavesLinkTargets) {
  file("/theme/Info.plist");
  file("/theme/.hidden");
  file("/theme/sub/deeper/file");
  file("/kept/file", "kept");
  // The target is taken from the link's own folder: up from "sub" and "theme" to the test's
  // folder, then into "kept". It is a live link, so a removal that followed it would delete the
  // kept file.
  fs::create_symlink("../../kept", host + "/theme/sub/link");
  EXPECT_TRUE(fm->removeItemAtPathError(path("/theme"), nullptr));
  EXPECT_FALSE(fs::exists(host + "/theme"));
  EXPECT_EQ(TestDevice::readHostFile(host + "/kept/file"), "kept");

  Ref<NSError> error;
  EXPECT_FALSE(fm->removeItemAtPathError(path("/theme"), &error));
  EXPECT_EQ(error->code(), ENOENT);
  EXPECT_TRUE(fm->removeItemAtPathError(path("/kept/file"), &error));
  EXPECT_FALSE(fs::exists(host + "/kept/file"));
}

TEST_F(NSFileManagerTest, RemoveRefusesATreeDeeperThanTheLimit) {
  std::string deep = host + "/deep";
  // Runs from 0 to the limit plus 1, which puts the limit plus 2 folders below "deep"; a limit of
  // 3 would give 5.
  for (int i = 0; i <= NSFileManager::kMaximumRemoveDepth + 1; ++i) {
    deep += "/d";
  }
  fs::create_directories(deep);
  Ref<NSError> error;
  EXPECT_FALSE(fm->removeItemAtPathError(path("/deep"), &error));
  EXPECT_EQ(error->code(), ELOOP);
  // Only the top folder is checked, which is still there after the refusal.
  EXPECT_TRUE(fs::exists(host + "/deep"));
}
