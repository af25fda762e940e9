// Nothing outside the device root is read or written through the platform's file operations,
// whatever links the user theme directory holds: a sentinel folder beside the root stays as it
// was, byte for byte.
#include "support/TestDevice.h"

#include "Foundation/DeviceRoot.h"
#include "Foundation/NSArray.h"
#include "Foundation/NSData.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSString.h"
#include "shared/ThemeStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using root = TestDevice;

const std::string kThemes = ThemeStore::kUserThemeDirectory;

// A sibling whose path begins with the root's own path: for a root /tmp/r it is /tmp/r-sentinel. A
// containment check that compares prefixes without the separator would take it for the inside.
std::string sentinel() {
  return root::host() + "-sentinel";
}

// Every entry below a folder: its kind and its bytes or link target.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> out;
  // The iterator does not descend into linked folders by default, so a link to "/" is one entry
  // and not a walk over the host.
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::end(it); ++it) {
    const fs::path& p = it->path();
    std::string key = p.lexically_relative(folder).string();
    // Must come before the folder test, which follows links and would record a link to a folder as
    // "folder", losing its target.
    if (it->is_symlink()) {
      out[key] = "link:" + fs::read_symlink(p).string();
    } else if (it->is_directory()) {
      out[key] = "folder";
    } else {
      // A FIFO would end up here and block the open, so a folder that holds one must not be passed
      // in.
      std::ifstream in(p, std::ios::binary);
      out[key] = "file:" + std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return out;
}

// Writes by host path, past the platform's file operations, because those are what is being
// tested.
void writeHost(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The reading tests look for both parts: the key in a parsed dictionary and the text in the raw
// bytes.
const char* const kSentinelInfo =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
    "<key>Sentinel</key><string>outside the device root</string></dict></plist>\n";

class Containment : public testing::Test {
protected:
  static void SetUpTestSuite() {
    root::host();
    // Clears what an interrupted run may have left, which would otherwise become part of the
    // snapshots.
    fs::remove_all(sentinel());
    writeHost(fs::path(sentinel()) / "Info.plist", kSentinelInfo);
    writeHost(fs::path(sentinel()) / "bannerbg@2x.png", "not a picture of the device");
    // Gives the tests that go through evil/Theme/Info.plist a real file to hit if a link is
    // followed, and the listing test a folder name to look for.
    writeHost(fs::path(sentinel()) / "Theme" / "Info.plist", kSentinelInfo);
    // Mirrors the path of the theme folder below the device root.
    writeHost(fs::path(sentinel()) / "var" / "mobile" / "Library" / "Vantrel" / "keep", "k");
  }
  static void TearDownTestSuite() { fs::remove_all(sentinel()); }

  void SetUp() override {
    root::reset();
    root::makeFolder(kThemes + "/Mine");
    root::write(kThemes + "/Mine/Info.plist", "<plist><dict/></plist>");
    root::makeFolder("/etc");
    root::write("/etc/passwd", "the device's own");
    // Taken after the root is filled and before the test body, so the comparison in TearDown
    // covers exactly what the body does.
    before_ = snapshot(sentinel());
  }
  void TearDown() override {
    // This runs after each test here, so a body may just perform its operations and leave the
    // proof that nothing outside changed to this line.
    EXPECT_EQ(before_, snapshot(sentinel())) << "the sentinel beside the device root changed";
  }

  // The target is stored as given, without a check that it exists, and may be relative or
  // absolute.
  void link(const std::string& devicePath, const std::string& target) {
    fs::create_directory_symlink(target, root::hostPath(devicePath));
  }

  NSFileManager* files() { return NSFileManager::defaultManager(); }

  std::map<std::string, std::string> before_;
};

// Link targets that lead out of the root, or to its top, when followed on the host.
struct LinkCase {
  const char* name;
  std::string target;
};
void PrintTo(const LinkCase& c, std::ostream* out) {
  *out << c.name << " -> " << c.target;
}

std::vector<LinkCase> linkCases() {
  std::string climb;
  // A link in the theme folder lies four folders below the root, which leaves eight steps for the
  // root's own depth on the host. Steps beyond "/" stay at "/".
  for (int i = 0; i < 12; ++i) {
    climb += "../";
  }
  return {{"absolute_to_sentinel", sentinel()},
          {"relative_to_sentinel", climb + fs::path(sentinel()).filename().string()},
          {"device_top", "/"},
          {"climbing", climb},
          {"host_etc", "/etc"}};
}

// Takes the parameter through WithParamInterface because Containment already derives from
// testing::Test; TestWithParam would bring in a second Test base.
class LinkedTheme : public Containment, public testing::WithParamInterface<LinkCase> {};

TEST_P(LinkedTheme, ReadsNothingOutsideTheRoot) {
  link(kThemes + "/evil", GetParam().target);
  // The first two names exist in the sentinel, so a link followed out of the root would find them.
  // The parsed and the raw read are checked separately.
  for (const char* file : {"/Info.plist", "/Theme/Info.plist", "/passwd"}) {
    Ref<NSDictionary> read = NSDictionary::dictionaryWithContentsOfFile(kThemes + "/evil" + file);
    EXPECT_EQ(nullptr, read->objectForKey("Sentinel")) << file;
    Ref<NSData> bytes = NSData::dataWithContentsOfFile(kThemes + "/evil" + file);
    EXPECT_EQ(std::string::npos, bytes->bytes().find("outside the device root")) << file;
  }
  Ref<NSArray> listing = files()->contentsOfDirectoryAtPathError(kThemes + "/evil", nullptr);
  // A listing with entries is no failure in itself; the test rejects just the sentinel's folder
  // name.
  for (std::size_t i = 0; i < listing->count(); ++i) {
    EXPECT_FALSE(ref_cast<NSString>(listing->objectAtIndex(i))->isEqualToString("Theme"))
        << "the sentinel's folder was listed";
  }
}

TEST_P(LinkedTheme, RemoveTakesTheLinkOnly) {
  link(kThemes + "/evil", GetParam().target);
  auto rootBefore = snapshot(root::host());
  EXPECT_TRUE(files()->removeItemAtPathError(kThemes + "/evil", nullptr));
  auto rootAfter = snapshot(root::host());
  // Takes the link's own entry out of the earlier snapshot. Comparing the rest of the root then
  // fails if the removal touched anything else.
  rootBefore.erase("var/mobile/Library/Vantrel/evil");
  EXPECT_EQ(rootBefore, rootAfter);
}

TEST_P(LinkedTheme, MoveTakesTheLinkOnly) {
  link(kThemes + "/evil", GetParam().target);
  EXPECT_TRUE(files()->moveItemAtPathToPathError(kThemes + "/evil", kThemes + "/moved", nullptr));
  // Compares the stored link text, so the move must carry the link over unchanged and not resolve
  // it.
  EXPECT_EQ(GetParam().target, fs::read_symlink(root::hostPath(kThemes + "/moved")).string());
  // And a theme moved onto the link's name does not go through it.
  link(kThemes + "/evil", GetParam().target);
  // The first move freed the name, so the link could be made again. The taken name must now make
  // the move fail, with Mine still complete.
  EXPECT_FALSE(files()->moveItemAtPathToPathError(kThemes + "/Mine", kThemes + "/evil", nullptr));
  EXPECT_TRUE(root::exists(kThemes + "/Mine/Info.plist"));
}

TEST_P(LinkedTheme, WritesStayInsideTheRoot) {
  link(kThemes + "/evil", GetParam().target);
  // The results of these calls are ignored on purpose: a write may be refused or land inside the
  // root. What counts is the device's passwd below and the sentinel in TearDown.
  NSData::dataWithBytes("picture")->writeToFileAtomically(kThemes + "/evil/bannerbg@2x.png", true);
  ThemeStore::defaultSettings()->writeToFileAtomically(kThemes + "/evil/Info.plist", true);
  ThemeStore::defaultSettings()->writeToFileAtomically(kThemes + "/evil/Theme/Info.plist", true);
  files()->createDirectoryAtPathWithIntermediateDirectoriesAttributesError(kThemes + "/evil", false,
                                                                           nullptr, nullptr);
  files()->createDirectoryAtPathWithIntermediateDirectoriesAttributesError(kThemes + "/evil/sub",
                                                                           true, nullptr, nullptr);
  EXPECT_EQ("file:the device's own", snapshot(root::host())["etc/passwd"]);
}

INSTANTIATE_TEST_SUITE_P(Targets, LinkedTheme, testing::ValuesIn(linkCases()),
                         [](const testing::TestParamInfo<LinkCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(Containment, RemovingAThemeDoesNotFollowLinksInsideIt) {
  link(kThemes + "/Mine/escape", sentinel());
  // One link to a folder and one to a file, since a recursive removal could go wrong on either.
  fs::create_symlink(fs::path(sentinel()) / "Info.plist", root::hostPath(kThemes + "/Mine/file"));
  EXPECT_TRUE(files()->removeItemAtPathError(kThemes + "/Mine", nullptr));
  EXPECT_FALSE(root::exists(kThemes + "/Mine"));
}

TEST_F(Containment, ReplacingAFileLinkedOutsideReplacesTheLink) {
  std::string info = kThemes + "/Mine/Info.plist";
  fs::remove(root::hostPath(info));
  fs::create_symlink(fs::path(sentinel()) / "Info.plist", root::hostPath(info));
  EXPECT_EQ(nullptr, NSDictionary::dictionaryWithContentsOfFile(info)->objectForKey("Sentinel"));
  // The write must replace the name and not write through the link; TearDown would see the
  // sentinel's Info.plist change.
  ThemeStore::defaultSettings()->writeToFileAtomically(info, true);
  EXPECT_FALSE(fs::is_symlink(root::hostPath(info)));
}

TEST_F(Containment, ReplacingAFileHardLinkedOutsideLeavesTheOtherName) {
  std::string info = kThemes + "/Mine/Info.plist";
  fs::remove(root::hostPath(info));
  // Both names now share one inode, so writing in place would change the sentinel as well. The
  // bytes have to go into a new file that takes over the name.
  fs::create_hard_link(fs::path(sentinel()) / "Info.plist", root::hostPath(info));
  ThemeStore::defaultSettings()->writeToFileAtomically(info, true);
  NSData::dataWithBytes("x")->writeToFileAtomically(info, true);
  EXPECT_EQ("file:x", snapshot(root::host())["var/mobile/Library/Vantrel/Mine/Info.plist"]);
}

TEST_F(Containment, AFifoInPlaceOfAFileReadsAsNothingAtOnce) {
  std::string info = kThemes + "/Mine/Info.plist";
  fs::remove(root::hostPath(info));
  // Nobody opens the other end, so a plain blocking open for reading would hang the test instead
  // of failing an expectation.
  ASSERT_EQ(0, ::mkfifo(root::hostPath(info).c_str(), 0644));
  EXPECT_EQ(nullptr, NSDictionary::dictionaryWithContentsOfFile(info));
  EXPECT_EQ(nullptr, NSData::dataWithContentsOfFile(info));
}

} // namespace
