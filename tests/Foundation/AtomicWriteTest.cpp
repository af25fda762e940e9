/*
 * Checks that replacing a settings file through writeToFileAtomically is all or nothing. The
 * writers alternate between two known dictionaries, so what is read back must match one of them
 * exactly. One test races a reader process against many writes; the other kills writer processes
 * at random moments and looks at what they leave. The forked children report through their exit
 * status, because a failed gtest assertion in a child would not reach the parent.
 */
#include "Foundation/DeviceRoot.h"
#include "Foundation/NSArray.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSPropertyListSerialization.h"
#include "Foundation/NSString.h"
#include "shared/ThemeStore.h"
#include "support/TestDevice.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The two settings dictionaries the writers alternate between; the second is much longer, so a
// part of it would not pass for the first.
Ref<NSDictionary> settingsA() {
  return ThemeStore::defaultSettings();
}
Ref<NSDictionary> settingsB() {
  return std::make_shared<NSDictionary>(
      NSDictionary::Entries{{ThemeStore::kCurrentThemeKey,
                             NSString::stringWithUTF8String(
                                 "A user theme with a rather long name " + std::string(2000, 'x'))},
                            {ThemeStore::kSystemKey, NSString::stringWithUTF8String("NO")}});
}

// The tests compare raw file bytes with this, so the file writer must serialize a dictionary in
// just the same way.
std::string xmlOf(const Ref<NSDictionary>& d) {
  return *NSPropertyListSerialization::dataWithPropertyList(d);
}

// Writes A and B in turn, count times or (count < 0) until killed.
bool writeAlternately(const std::string& path, int count) {
  const Ref<NSDictionary> dictionaries[] = {settingsA(), settingsB()};
  for (int i = 0; count < 0 || i < count; ++i) {
    if (!dictionaries[i % 2]->writeToFileAtomically(NSString::stringWithUTF8String(path), true)) {
      return false;
    }
  }
  return true;
}

// A death by signal is reported as 128 plus its number: SIGKILL, 9, gives 137, which cannot be
// mistaken for the small codes the children exit with.
int exitStatusOf(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child) {
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class AtomicWriteTest : public ::testing::Test {
protected:
  // The file exists before either test forks, so a reader that starts early, or a writer killed
  // before its first write, still leaves a complete file to find.
  void SetUp() override {
    folder = TestDevice::freshFolder();
    path = folder + "/settings.plist";
    ASSERT_TRUE(settingsA()->writeToFileAtomically(NSString::stringWithUTF8String(path), true));
  }
  std::string folder, path;
};

} // namespace

// A reader process parses the settings file over and over while this process replaces it.
TEST_F(AtomicWriteTest, AReaderNeverSeesAPartialFile) {
  const std::string xmlA = xmlOf(settingsA());
  const std::string xmlB = xmlOf(settingsB());
  int done[2];
  ASSERT_EQ(pipe(done), 0);
  pid_t reader = fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    // The parent never writes to the pipe; closing its end is the signal to stop. The child must
    // drop its own copy of that end, or it would never see end of file.
    close(done[1]);
    fcntl(done[0], F_SETFL, O_NONBLOCK);
    const Ref<NSDictionary> a = settingsA();
    const Ref<NSDictionary> b = settingsB();
    long reads = 0;
    char c;
    // While the parent still writes settings, the non-blocking read fails with -1 and the loop
    // goes on; once the pipe is closed it returns 0.
    while (read(done[0], &c, 1) < 0) {
      ByteBuffer bytes;
      if (!DeviceRoot::readFile(path, 1 << 20, &bytes) ||
          (bytes.view() != xmlA && bytes.view() != xmlB)) {
        _exit(1);
      }
      // This is a second read of the file, which may have been replaced since the first, so either
      // dictionary is accepted again.
      Ref<NSDictionary> d = NSDictionary::dictionaryWithContentsOfFile(path);
      if (!(d->isEqual(a.get()) || d->isEqual(b.get()))) {
        _exit(2);
      }
      ++reads;
    }
    _exit(reads > 0 ? 0 : 4);
  }
  close(done[0]);
  EXPECT_TRUE(writeAlternately(path, 10000));
  // Has to come before the wait: the reader loops until this end closes.
  close(done[1]);
  EXPECT_EQ(exitStatusOf(reader), 0) << "1: partial bytes, 2: unreadable dictionary, 4: no reads";
}

// A writer killed at any point leaves the old file or the new one, and only hidden leftovers.
TEST_F(AtomicWriteTest, AWriterKilledAnywhereLeavesTheOldOrTheNewFile) {
  const std::string xmlA = xmlOf(settingsA());
  const std::string xmlB = xmlOf(settingsB());
  std::mt19937 random(12345);
  for (int round = 0; round < 150; ++round) {
    pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      // With a negative count the writer returns only when a write fails, so status 3 means that,
      // and the check for SIGKILL below catches it.
      _exit(writeAlternately(path, -1) ? 0 : 3);
    }
    usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
    kill(writer, SIGKILL);
    ASSERT_EQ(exitStatusOf(writer), 128 + SIGKILL);
    ByteBuffer bytes;
    ASSERT_TRUE(DeviceRoot::readFile(path, 1 << 20, &bytes)) << "round " << round;
    // Each round starts from the file the last one left, so the old content may be either
    // dictionary.
    ASSERT_TRUE(bytes.view() == xmlA || bytes.view() == xmlB) << "round " << round << ":\n"
                                                              << bytes.view();
  }
  Ref<NSArray> names = NSFileManager::defaultManager()->contentsOfDirectoryAtPathError(
      NSString::stringWithUTF8String(folder), nullptr);
  for (const Ref<NSObject>& name : *names) {
    const std::string text = name->descriptionText();
    // rfind with position 0 tests for a prefix: a leftover may be called ".settings.plist." plus a
    // suffix, but no other visible name may appear.
    EXPECT_TRUE(text == "settings.plist" || text.rfind(".settings.plist.", 0) == 0) << text;
  }
}
