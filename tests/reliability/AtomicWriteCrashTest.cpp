// A writer killed at any point while it replaces the settings file, a theme's Info.plist or its
// picture leaves the old file or the new one, never a part, and leaves nothing that the app
// would list as a theme.
#include "support/TestDevice.h"

#include "Foundation/DeviceRoot.h"
#include "Foundation/NSArray.h"
#include "Foundation/NSData.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSNumber.h"
#include "Foundation/NSString.h"
#include "shared/ThemeStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using root = TestDevice;
using Clock = std::chrono::steady_clock;

// Kills per file kind, so the three cases below make 450 forks in a full run.
constexpr int kTrials = 150;
constexpr const char* kTheme = "/var/mobile/Library/Vantrel/Mine";

// One kind of file to replace: where it lies on the device and how to write either version of it.
struct Case {
  // Becomes the end of the test's name, so it may hold nothing but letters, digits and
  // underscores.
  const char* name;
  std::string devicePath;
  // Writes version 0 or 1 of the file through the platform; true when it reports success.
  std::function<bool(int version)> write;
};
// Found by GoogleTest through the argument's namespace; without it a failing case would be shown
// as raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.devicePath;
}

bool writeSettings(int version) {
  auto settings = std::make_shared<NSDictionary>(NSDictionary::Entries{
      {ThemeStore::kCurrentThemeKey, version == 0 ? "Aqua Shine" : "A user theme with a long name"},
      {ThemeStore::kSystemKey, version == 0 ? "YES" : "NO"}});
  return settings->writeToFileAtomically(ThemeStore::kSettingsPath, true);
}

bool writeInfo(int version) {
  NSDictionary::Entries entries;
  // Both values are exact as floats and the six colours share one, so a file holding 0.25 and 0.75
  // together would be a mix of two writes.
  float value = version == 0 ? 0.25f : 0.75f;
  for (const char* key :
       {ThemeStore::kTitleColorR, ThemeStore::kTitleColorG, ThemeStore::kTitleColorB,
        ThemeStore::kMessageColorR, ThemeStore::kMessageColorG, ThemeStore::kMessageColorB}) {
    entries[key] = NSNumber::numberWithFloat(value);
  }
  entries[ThemeStore::kRemovable] = NSNumber::numberWithFloat(1.0f);
  entries[ThemeStore::kCreatedUsingApp] = "YES";
  return std::make_shared<NSDictionary>(entries)->writeToFileAtomically(
      std::string(kTheme) + "/Info.plist", true);
}

// Large enough that the write itself takes a while, so the kills land inside it.
const Ref<NSData>& picture(int version) {
  // Built on the first call, which the test makes in the parent before any fork. The children
  // inherit the two buffers of 524,288 bytes and spend none of the kill window filling them.
  static const Ref<NSData> pictures[2] = {NSData::dataWithBytes(std::string(512u << 10, 'o')),
                                          NSData::dataWithBytes(std::string(512u << 10, 'n'))};
  return pictures[version];
}

bool writePicture(int version) {
  return picture(version)->writeToFileAtomically(std::string(kTheme) + "/bannerbg@2x.png", true);
}

// A missing file gives an empty string instead of an error, so a file that vanished shows up in
// the trials as 0 bytes.
std::string contents(const std::string& devicePath) {
  std::ifstream in(root::hostPath(devicePath), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AtomicWriteCrash : public testing::TestWithParam<Case> {
protected:
  void SetUp() override {
    root::host();
    root::reset();
    root::makeFolder("/var/mobile/Library/Preferences");
    // The listing at the end expects this one theme folder, even in the settings case, which
    // writes nothing into it.
    root::makeFolder(kTheme);
  }
};

TEST_P(AtomicWriteCrash, KilledWriterLeavesOldOrNewFile) {
  const Case& c = GetParam();
  std::string versions[2];
  // Version 1 goes first so that version 0 is the one left on disk, as the trials assume when they
  // start with current at 0.
  for (int v : {1, 0}) {
    ASSERT_TRUE(c.write(v));
    versions[v] = contents(c.devicePath);
  }
  // With equal versions the check for old or new could not tell whether a write had happened.
  ASSERT_NE(versions[0], versions[1]);

  // The kill delay is spread over a little more than one whole write.
  Clock::duration slowest{};
  for (int i = 0; i < 5; ++i) {
    Clock::time_point start = Clock::now();
    ASSERT_TRUE(c.write(0));
    slowest = std::max(slowest, Clock::now() - start);
  }
  std::mt19937 random(20130101);
  // If the slowest of the five writes took 5 ms, the delays run from 0 to 6 ms, so some kills come
  // after the file is replaced. The seed is fixed but this bound is measured, so the delays still
  // differ between runs.
  std::uniform_int_distribution<long long> delay(
      0, std::chrono::duration_cast<std::chrono::nanoseconds>(slowest).count() * 6 / 5);

  // The version on disk. It changes only when a trial is seen to have replaced the file; otherwise
  // the next trial tries the same version again.
  int current = 0;
  int replaced = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    int next = 1 - current;
    // The child sends one byte right before it starts writing, which keeps the cost of the fork
    // out of the kill delay.
    int ready[2];
    ASSERT_EQ(0, ::pipe(ready));
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it neither runs the parent's exit handlers nor flushes
    // its copy of the parent's buffered output.
    if (child == 0) {
      ::close(ready[0]);
      char go = 'x';
      if (::write(ready[1], &go, 1) != 1) {
        ::_exit(2);
      }
      ::_exit(c.write(next) ? 0 : 1);
    }
    ::close(ready[1]);
    // The parent has closed its own write end by now, so a child that dies early makes this read
    // return 0 and fail instead of blocking forever.
    char go = 0;
    ASSERT_EQ(1, ::read(ready[0], &go, 1));
    ::close(ready[0]);
    // Spins instead of sleeping, because a sleep may wake too late for delays this short.
    Clock::time_point deadline = Clock::now() + std::chrono::nanoseconds(delay(random));
    while (Clock::now() < deadline) {
    }
    ::kill(child, SIGKILL);
    // A child that finished before the signal stays a zombie until this wait, so the kill cannot
    // hit another process. Such a child must have exited with 0; one that was killed passes.
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(!WIFEXITED(status) || WEXITSTATUS(status) == 0) << "the write failed";

    // Read after the child has been reaped, so nothing is writing the file any more.
    std::string now = contents(c.devicePath);
    ASSERT_TRUE(now == versions[current] || now == versions[next])
        << "trial " << trial << ": " << now.size() << " bytes, neither the old file ("
        << versions[current].size() << ") nor the new one (" << versions[next].size() << ")";
    if (now == versions[next]) {
      current = next;
      ++replaced;
    }
  }

  // Interrupted writes may leave their hidden temporary beside the file, never in the folder
  // that the app lists as themes.
  Ref<NSArray> themes = NSFileManager::defaultManager()->contentsOfDirectoryAtPathError(
      ThemeStore::kUserThemeDirectory, nullptr);
  ASSERT_EQ(1u, themes->count());
  EXPECT_TRUE(ref_cast<NSString>(themes->objectAtIndex(0))->isEqualToString("Mine"));
  int leftovers = 0;
  fs::path folder = fs::path(root::hostPath(c.devicePath)).parent_path();
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    // The two theme files are exempt by name; whatever else lies beside the target must start with
    // a dot. The number of leftovers is reported but not limited.
    if (entry.path() != fs::path(root::hostPath(c.devicePath)) && name != "Info.plist" &&
        name != "bannerbg@2x.png") {
      EXPECT_EQ('.', name[0]) << "a temporary that is not hidden: " << name;
      ++leftovers;
    }
  }
  std::cout << c.name << ": " << kTrials << " kills, " << replaced << " after the rename, "
            << kTrials - replaced << " before it, " << leftovers << " temporaries left\n";
  RecordProperty("replaced", replaced);
  RecordProperty("leftovers", leftovers);
}

INSTANTIATE_TEST_SUITE_P(
    Files, AtomicWriteCrash,
    testing::Values(Case{"settings", ThemeStore::kSettingsPath, writeSettings},
                    Case{"info", std::string(kTheme) + "/Info.plist", writeInfo},
                    Case{"picture", std::string(kTheme) + "/bannerbg@2x.png", writePicture}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace
