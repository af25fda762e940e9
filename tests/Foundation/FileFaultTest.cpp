// The file-fault hook, and the atomic write under every failure of its operations.
#include "Foundation/DeviceRoot.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSString.h"
#include "support/EveryFileFault.h"
#include "support/TestDevice.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> hostNames(const std::string& hostFolder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(hostFolder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FileFault, FailsTheNthOperationOnceWithItsErrno) {
  std::string folder = TestDevice::freshFolder();
  NSFileManager* fileManager = NSFileManager::defaultManager();
  FileFault::arm(2, EACCES);
  EXPECT_TRUE(fileManager->fileExistsAtPath(NSString::stringWithUTF8String(folder)));
  EXPECT_EQ(FileFault::fired(), nullptr);
  errno = 0;
  EXPECT_FALSE(fileManager->fileExistsAtPath(NSString::stringWithUTF8String(folder)));
  EXPECT_EQ(errno, EACCES);
  EXPECT_STREQ(FileFault::fired(), "open (read)");
  EXPECT_TRUE(fileManager->fileExistsAtPath(NSString::stringWithUTF8String(folder)));
  EXPECT_EQ(FileFault::count(), 3);
  FileFault::disarm();
  EXPECT_TRUE(fileManager->fileExistsAtPath(NSString::stringWithUTF8String(folder)));
  EXPECT_EQ(FileFault::count(), 0);
}

TEST(FileFault, FromThenOnFailsEveryLaterOperationAsAKillWould) {
  std::string folder = TestDevice::freshFolder();
  NSFileManager* fileManager = NSFileManager::defaultManager();
  FileFault::armFromThenOn(2, EIO);
  EXPECT_TRUE(fileManager->fileExistsAtPath(NSString::stringWithUTF8String(folder)));
  for (int i = 0; i < 3; ++i) {
    errno = 0;
    EXPECT_FALSE(fileManager->fileExistsAtPath(NSString::stringWithUTF8String(folder)));
    EXPECT_EQ(errno, EIO);
  }
  EXPECT_STREQ(FileFault::fired(), "open (read)");
  FileFault::arm(2, EIO);
  EXPECT_TRUE(fileManager->fileExistsAtPath(NSString::stringWithUTF8String(folder)));
  EXPECT_FALSE(fileManager->fileExistsAtPath(NSString::stringWithUTF8String(folder)));
  EXPECT_TRUE(fileManager->fileExistsAtPath(NSString::stringWithUTF8String(folder)));
  FileFault::disarm();
}

TEST(FileFault, ErrnoNames) {
  struct Case {
    const char* name;
    int number;
  };
  for (const Case& c :
       {Case{"ENOSPC", ENOSPC}, Case{"EIO", EIO}, Case{"EACCES", EACCES}, Case{"28", 28},
        Case{"", 0}, Case{"enospc", 0}, Case{"0", 0}, Case{"5x", 0}, Case{"-5", 0}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileFault::errorNumberOf(c.name), c.number);
  }
}

// Armed from the environment, a process fails its n-th operation and reports which; an n past
// its last operation leaves the report unwritten. The probe reads its bundle's Info.plist.
TEST(FileFault, ArmedFromTheEnvironment) {
  const std::string device = TestDevice::host() + TestDevice::freshFolder();
  const std::string app = device + "/Applications/Probe.app";
  std::filesystem::create_directories(app);
  std::filesystem::copy_file(FOUNDATION_BUNDLE_PROBE, app + "/Probe");
  std::filesystem::permissions(app + "/Probe", std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  TestDevice::writeHostFile(app + "/Info.plist", "{ CFBundleName = Probe; }");
  const std::string report = device + "/report";
  for (const char* n : {"1", "1000"}) {
    SCOPED_TRACE(n);
    std::filesystem::remove(report);
    std::string command = std::string("VANTREL_FILE_FAULT=") + n +
                          ":EIO VANTREL_FILE_FAULT_REPORT='" + report + "' '" + app + "/Probe' '" +
                          device + "' >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(TestDevice::readHostFile(report),
              n == std::string("1") ? "1 open (read) 5\n" : "<missing>");
  }
}

// Every operation of a replacing write failed in turn: the old file stays and no temporary is
// left, or the write succeeded and the new file is in place.
TEST(FileFault, AtomicWriteLeavesTheOldFileOrTheNew) {
  std::string folder = TestDevice::freshFolder();
  std::string path = folder + "/settings.plist";
  std::string hostFolder = TestDevice::hostPath(folder);
  bool written = false;
  long runs = forEveryFileFault(
      [&] { TestDevice::writeHostFile(TestDevice::hostPath(path), "old"); },
      [&] { written = DeviceRoot::writeFileAtomically(path, "new"); },
      [&](const FileFaultRun& run) {
        EXPECT_EQ(hostNames(hostFolder), std::vector<std::string>{"settings.plist"});
        EXPECT_EQ(TestDevice::readHostFile(TestDevice::hostPath(path)), written ? "new" : "old");
        if (run.operation == nullptr) {
          EXPECT_TRUE(written);
        }
      });
  // Open the folder, make the temporary, write, flush, close, rename, flush the folder.
  EXPECT_EQ(runs, 3 * 7);
}

// Once renamed into place the new file is what every reader sees, so a folder flush that
// fails after it must not report the write as failed.
TEST(FileFault, FailedFolderFlushAfterTheRenameIsAWrite) {
  std::string path = TestDevice::freshFolder() + "/settings.plist";
  TestDevice::writeHostFile(TestDevice::hostPath(path), "old");
  FileFault::arm(7, EIO);
  EXPECT_TRUE(DeviceRoot::writeFileAtomically(path, "new"));
  EXPECT_STREQ(FileFault::fired(), "fsync");
  FileFault::disarm();
  EXPECT_EQ(TestDevice::readHostFile(TestDevice::hostPath(path)), "new");
}

} // namespace
