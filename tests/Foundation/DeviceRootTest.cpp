/*
 * Checks that paths given to DeviceRoot, NSFileManager and the writing classes resolve against one
 * host folder and do not reach beyond it. The code under test gets device paths, while the set-up
 * and many of the checks go straight to the host through std::filesystem and TestDevice, so a
 * mistake in resolving cannot hide itself. The root is process-wide and can be set once, which is
 * why the test of the unset state may need a second process. The containment fixture plants links
 * that point outward and looks at the outside folder again after each of its tests.
 */
#include "Foundation/DeviceRoot.h"
#include "Foundation/NSArray.h"
#include "Foundation/NSData.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSString.h"
#include "shared/ThemeStore.h"
#include "support/TestDevice.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Names in a host folder, sorted.
std::set<std::string> hostNames(const std::string& folder) {
  // directory_iterator gives names in no set order; the set sorts them, so a result can be
  // compared with a literal set.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Checks without a device root: run here when none is set yet, else in a new process of this
// same test binary, where none is.
void expectNothingWithoutRoot() {
  // The host itself would open "/" without trouble, so -1 shows that an unset root does not fall
  // through to the host's own tree.
  EXPECT_EQ(DeviceRoot::open("/", O_RDONLY | O_DIRECTORY), -1);
  EXPECT_EQ(NSData::dataWithContentsOfFile("/etc/hostname"), nullptr);
  EXPECT_FALSE(NSFileManager::defaultManager()->fileExistsAtPath("/"));
  EXPECT_FALSE(NSData::dataWithBytes("x")->writeToFileAtomically("/tmp/vantrel-never", true));
  // Asked of the host directly, because NSFileManager reports paths as missing in this state
  // whether or not the file was written.
  EXPECT_FALSE(fs::exists("/tmp/vantrel-never"));
  EXPECT_EQ(DeviceRoot::devicePathOf("/tmp"), "");
}

} // namespace

TEST(DeviceRootUnset, EveryPathReadsAsMissingAndNothingIsWritten) {
  // A root cannot be taken back once set, so what happens here depends on whether a test that ran
  // earlier in this process has set one.
  if (!DeviceRoot::isSet()) {
    expectNothingWithoutRoot();
    return;
  }
  // A forked child alone would inherit the root. Replacing it with a fresh run of the binary
  // starts without one, and the filter picks this same test, which then takes the branch above and
  // does not fork again.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl("/proc/self/exe", "foundation-tests",
          "--gtest_filter=DeviceRootUnset.EveryPathReadsAsMissingAndNothingIsWritten", nullptr);
    // Reached only when execl fails. _exit leaves out the exit handlers and buffered output
    // inherited from the parent, and 127 makes the parent's check fail.
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A googletest run ends with 0 only if its tests passed. WIFEXITED comes first because
  // WEXITSTATUS means nothing for a child ended by a signal.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(DeviceRoot, IsSetOnceAndOnlyToAFolder) {
  const std::string root = TestDevice::host();
  std::string error;
  // The outside folder exists, so the refusal cannot come from a missing folder; the message pins
  // the reason, and the last check shows that the refused call left the root as it was.
  EXPECT_FALSE(DeviceRoot::setPath(TestDevice::outside(), &error));
  EXPECT_NE(error.find("already set"), std::string::npos) << error;
  EXPECT_EQ(DeviceRoot::hostPath(), root);
}

TEST(DeviceRoot, DevicePathOfHostPaths) {
  const std::string root = TestDevice::host();
  std::string folder = TestDevice::freshFolder();
  fs::create_symlink(root + folder, root + folder + "/alias");
  struct Case {
    std::string host;
    std::string device;
  };
  // The sibling's path begins with the root's text but lies beside it, so a match has to end at a
  // slash or at the end of the path. A name that does not exist yet still gets a device path, an
  // alias gets the path of its target, and "" stands for outside.
  const Case cases[] = {
      {root, "/"},
      {root + "/", "/"},
      {root + folder, folder},
      {root + folder + "/alias", folder},
      {root + folder + "/not-yet", folder + "/not-yet"},
      {TestDevice::outside(), ""},
      {root + "-sibling", ""},
      {"/", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeviceRoot::devicePathOf(c.host), c.device) << c.host;
  }
}

// Links and ".." that point out of the root resolve inside it, where nothing of the outside is.
class DeviceRootContainment : public ::testing::Test {
protected:
  void SetUp() override {
    root = TestDevice::host();
    folder = TestDevice::freshFolder();
    host = root + folder;
    TestDevice::writeHostFile(host + "/inside.txt", "inside");
    TestDevice::writeHostFile(host + "/file.txt", "file");
    // The folder lies directly under the root, so two ".." from it climb one step past the root on
    // the host. Taken inside the device the climb stops at the root, where there is no "outside".
    // The absolute links differ in the same way: on the host "slash" is the host's "/", in the
    // device it is the root.
    fs::create_symlink("../../outside", host + "/up");
    fs::create_symlink("../../outside/secret.txt", host + "/uplink");
    fs::create_symlink(TestDevice::outside(), host + "/abs");
    fs::create_symlink("/", host + "/slash");
  }
  void TearDown() override {
    EXPECT_EQ(hostNames(TestDevice::outside()), std::set<std::string>{"secret.txt"});
    EXPECT_EQ(TestDevice::readHostFile(TestDevice::outside() + "/secret.txt"), "secret");
  }

  std::string root, folder, host;
};

TEST_F(DeviceRootContainment, ReadsStayInside) {
  struct Case {
    std::string path;
    std::string bytes; // "" for missing
  };
  const std::string f = folder;
  // For a folder "/t", the second case is "/t/../t/inside.txt", which comes back to the same file.
  // In "/t/slash/../../t/inside.txt" the link leads to the root, where both ".." stay, so the file
  // is found again. The path with a NUL has to be refused whole: cut at the NUL it would name
  // inside.txt and give its bytes.
  const Case cases[] = {
      {f + "/inside.txt", "inside"},
      {f + "/../" + f.substr(1) + "/inside.txt", "inside"},
      {"/../../../outside/secret.txt", ""},
      {f + "/../../outside/secret.txt", ""},
      {f + "/up/secret.txt", ""},
      {f + "/uplink", ""},
      {f + "/abs/secret.txt", ""},
      {f + "/slash" + f + "/inside.txt", "inside"},
      {f + "/slash/../.." + f + "/inside.txt", "inside"},
      {f + "/file.txt/inside.txt", ""},
      {f + "/inside.txt" + std::string(1, '\0') + "x", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    Ref<NSData> data = NSData::dataWithContentsOfFile(NSString::stringWithUTF8String(c.path));
    if (c.bytes.empty()) {
      EXPECT_EQ(data, nullptr) << c.path;
    } else {
      EXPECT_EQ(data->bytes(), c.bytes) << c.path;
    }
  }
  EXPECT_FALSE(NSFileManager::defaultManager()->fileExistsAtPath(f + "/up"));
  EXPECT_EQ(NSFileManager::defaultManager()->contentsOfDirectoryAtPathError(f + "/abs", nullptr),
            nullptr);
  // Followed inside the device, "slash" is the root itself, so its listing has to hold this test's
  // own folder by name.
  Ref<NSArray> top =
      NSFileManager::defaultManager()->contentsOfDirectoryAtPathError(f + "/slash", nullptr);
  EXPECT_TRUE(top->containsObject(NSString::stringWithUTF8String(f.substr(1))));
}

TEST_F(DeviceRootContainment, WritesNeverLandOutside) {
  NSFileManager* fm = NSFileManager::defaultManager();
  Ref<NSData> data = NSData::dataWithBytes("written");
  Ref<NSDictionary> settings = ThemeStore::defaultSettings();
  const std::string f = folder;
  for (const std::string& path :
       {f + "/up/new.txt", f + "/abs/new.txt", std::string("/../outside/new.txt"),
        f + "/../../outside/new.txt", f + "/file.txt/new.txt"}) {
    Ref<NSString> p = NSString::stringWithUTF8String(path);
    EXPECT_FALSE(data->writeToFileAtomically(p, true)) << path;
    EXPECT_FALSE(data->writeToFileAtomically(p, false)) << path;
    EXPECT_FALSE(settings->writeToFileAtomically(p, true)) << path;
    EXPECT_FALSE(fm->createDirectoryAtPathWithIntermediateDirectoriesAttributesError(
        p, false, nullptr, nullptr))
        << path;
    // The source is still there after each refusal. Had one move succeeded, the later ones would
    // fail for want of a source and would prove nothing about the destination.
    EXPECT_FALSE(fm->moveItemAtPathToPathError(f + "/inside.txt", p, nullptr)) << path;
  }
  // With intermediates the missing folders are made inside the root, if anywhere.
  fm->createDirectoryAtPathWithIntermediateDirectoriesAttributesError(f + "/up/a/b", true, nullptr,
                                                                      nullptr);
  // Neither of these two results is checked, as both outcomes are allowed; what counts is that
  // TearDown finds the outside folder unchanged.
  fm->createDirectoryAtPathWithIntermediateDirectoriesAttributesError(f + "/abs/a/b", true, nullptr,
                                                                      nullptr);
  // Both ".." stop at the root, so this makes "/outside-made" and its child "c" there.
  EXPECT_TRUE(fm->createDirectoryAtPathWithIntermediateDirectoriesAttributesError(
      "/../../outside-made/c", true, nullptr, nullptr));
  EXPECT_TRUE(fs::is_directory(root + "/outside-made/c"));
  // These folders lie at the top of the shared root, not in the test's own folder, so they are
  // removed before other tests list it.
  fs::remove_all(root + "/outside-made");
  // Writing over a link replaces the link itself, inside the root.
  EXPECT_TRUE(data->writeToFileAtomically(f + "/uplink", true));
  EXPECT_EQ(TestDevice::readHostFile(host + "/uplink"), "written");
  // The host read above follows links, so "written" alone could also have come from the outside
  // file; this shows that the name is now a plain file.
  EXPECT_FALSE(fs::is_symlink(host + "/uplink"));
  // A link to "/" leads to the root.
  EXPECT_TRUE(data->writeToFileAtomically(f + "/slash" + f + "/via-slash.txt", true));
  EXPECT_EQ(TestDevice::readHostFile(host + "/via-slash.txt"), "written");
}

TEST_F(DeviceRootContainment, RemovingALinkNeverRemovesWhatItPointsTo) {
  NSFileManager* fm = NSFileManager::defaultManager();
  EXPECT_TRUE(fm->removeItemAtPathError(folder + "/up", nullptr));
  EXPECT_TRUE(fm->removeItemAtPathError(folder + "/abs", nullptr));
  EXPECT_TRUE(fm->removeItemAtPathError(folder + "/slash", nullptr));
  // Following "slash" while removing it would have emptied the root, this file included.
  EXPECT_EQ(TestDevice::readHostFile(host + "/inside.txt"), "inside");
  // A folder holding links: the links go, their targets stay.
  fs::create_symlink(TestDevice::outside(), host + "/abs");
  fs::create_symlink("/", host + "/slash");
  const std::string sub = TestDevice::freshFolder();
  fs::create_symlink(TestDevice::outside(), root + sub + "/abs");
  fs::create_symlink("/", root + sub + "/slash");
  // This target is a host path. Followed on the host it leads back to the first folder, which
  // holds a file that must stay and two more links.
  fs::create_symlink(host, root + sub + "/sibling");
  EXPECT_TRUE(fm->removeItemAtPathError(sub, nullptr));
  EXPECT_FALSE(fs::exists(root + sub));
  EXPECT_EQ(TestDevice::readHostFile(host + "/inside.txt"), "inside");
  // Each of these names the root itself or nothing, and neither may be removed.
  for (const char* path : {"/", "/..", "", "/.", "/../.."}) {
    EXPECT_FALSE(fm->removeItemAtPathError(path, nullptr)) << path;
  }
  EXPECT_TRUE(fs::exists(host + "/inside.txt"));
}

// A failed replacement leaves the old file and no temporary behind.
TEST(DeviceRootAtomicWrite, FailureLeavesTheOldFileAndNoTemporary) {
  const std::string folder = TestDevice::freshFolder();
  const std::string host = TestDevice::hostPath(folder);
  fs::create_directories(host + "/target/child");
  // A plain file cannot be renamed over a folder, so this write has to fail, and it must then
  // clear away any temporary it made.
  EXPECT_FALSE(DeviceRoot::writeFileAtomically(folder + "/target", "new"));
  EXPECT_TRUE(fs::is_directory(host + "/target/child"));
  EXPECT_FALSE(DeviceRoot::writeFileAtomically(folder + "/missing/file", "new"));
  EXPECT_FALSE(DeviceRoot::writeFileAtomically(folder + "/..", "new"));
  EXPECT_FALSE(DeviceRoot::writeFileAtomically("/", "new"));
  // Listing the whole folder finds a leftover temporary whatever its name is.
  EXPECT_EQ(hostNames(host), std::set<std::string>{"target"});

  ASSERT_TRUE(DeviceRoot::writeFileAtomically(folder + "/file", "old"));
  EXPECT_EQ(TestDevice::readHostFile(host + "/file"), "old");
  ASSERT_TRUE(DeviceRoot::writeFileAtomically(folder + "/file", "new"));
  EXPECT_EQ(TestDevice::readHostFile(host + "/file"), "new");
  EXPECT_EQ(hostNames(host), (std::set<std::string>{"file", "target"}));
  // A name as long as a name may be still gets a temporary of legal length.
  const std::string longName(255, 'n');
  // Linux allows 255 bytes in a name, so a temporary named by adding to this one would be refused.
  EXPECT_TRUE(DeviceRoot::writeFileAtomically(folder + "/" + longName, "long"));
  EXPECT_EQ(TestDevice::readHostFile(host + "/" + longName), "long");
}

TEST(DeviceRootReadFile, RefusesFoldersFifosAndOversizedFiles) {
  const std::string folder = TestDevice::freshFolder();
  const std::string host = TestDevice::hostPath(folder);
  // Nothing writes to this FIFO, so an ordinary blocking open for reading would hang here instead
  // of failing with EINVAL.
  ASSERT_EQ(mkfifo((host + "/fifo").c_str(), 0600), 0);
  TestDevice::writeHostFile(host + "/big", std::string(101, 'x'));
  ByteBuffer bytes;
  struct Case {
    std::string name;
    int error;
  };
  // The file of 101 bytes is one over the limit of 100. The read after the loop allows 101 and
  // succeeds, so the limit itself is still accepted. The empty name stands for the folder.
  for (const Case& c :
       {Case{"/fifo", EINVAL}, Case{"", EISDIR}, Case{"/big", EFBIG}, Case{"/none", ENOENT}}) {
    // Cleared so that an error left by the case before cannot pass for this one.
    errno = 0;
    EXPECT_FALSE(DeviceRoot::readFile(folder + c.name, 100, &bytes)) << c.name;
    EXPECT_EQ(errno, c.error) << c.name;
  }
  EXPECT_TRUE(DeviceRoot::readFile(folder + "/big", 101, &bytes));
  EXPECT_EQ(bytes.view(), std::string(101, 'x'));
}

// A ".." in a path is looked up again when a rename elsewhere races with it: opening never fails
// for that reason while another thread renames without pause.
TEST(DeviceRootOpen, DotDotWhileSomethingElseIsRenamed) {
  const std::string folder = TestDevice::freshFolder();
  const std::string host = TestDevice::hostPath(folder);
  std::filesystem::create_directory(host + "/sub");
  TestDevice::writeHostFile(host + "/file", "x");
  TestDevice::writeHostFile(host + "/a", "a");
  std::atomic<bool> done{false};
  std::thread renamer([&] {
    const std::string a = host + "/a", b = host + "/b";
    // "there" tells which name the file has now: true renames a to b, the next turn renames it
    // back.
    for (bool there = true; !done; there = !there) {
      ::rename(there ? a.c_str() : b.c_str(), there ? b.c_str() : a.c_str());
    }
  });
  int failures = 0, lastError = 0;
  // One open would seldom meet a rename halfway, so the lookup is repeated many times while the
  // other thread runs.
  for (int i = 0; i < 20000; ++i) {
    int fd = DeviceRoot::open(folder + "/sub/../file", O_RDONLY);
    if (fd < 0) {
      ++failures;
      lastError = errno;
    } else {
      ::close(fd);
    }
  }
  done = true;
  renamer.join();
  EXPECT_EQ(failures, 0) << std::strerror(lastError);
}
