/*
 * Checks which dynamic libraries the extension loader takes into a process, in what order, and how
 * it gets past files it cannot load. Each test resets a device tree, writes libraries and their
 * filter plists into the extension folder, and calls loadExtensions for SpringBoard. The result
 * lists device paths of what was loaded, while failures show up on standard error. Real libraries
 * from the build are used, and their constructors leave a trace in an environment variable, which
 * proves that they truly ran.
 */
#include "substrate/MSExtensionLoader.h"
#include "Foundation/NSDictionary.h"
#include "objc/runtime.h"
#include "support/TestDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using root = TestDevice;

const std::string kDir = "/Library/MobileSubstrate/DynamicLibraries/";
// Bundles filters are matched against the first string and Executables filters against the second.
const MSExtensionLoader::Process kSpringBoard{"com.apple.springboard", "SpringBoard"};

// Reads the whole file as bytes. A library that was not built gives an empty string rather than an
// error, which is why the filter test asserts that the content is not empty.
std::string builtDylib(const std::string& name) {
  std::ifstream in(std::string(VANTREL_BINARY_DIR) + "/lib/" + name + ".dylib", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Test and library share one process, so what a constructor puts into the environment can be read
// here. An unset variable counts as nothing loaded.
std::string loadedSoFar() {
  const char* list = std::getenv("VANTREL_TEST_LOADED");
  return list != nullptr ? list : "";
}

struct FilterCase {
  const char* name;
  const char* plist; // nullptr: no plist at all
  bool loads;
};

TEST(MSExtensionLoader, LoadsOnlyWhereTheFilterMatches) {
  // Without Mode, every key given must match: the right bundle with executable "Other" is refused,
  // and the same pair loads once Mode is "Any". A list may contain items that are not strings,
  // like the 7 here, but a key whose value is no list refuses the extension even under "Any". No
  // plist, no filter or an empty filter also means no loading.
  const FilterCase cases[] = {
      {"bundle listed", R"({ Filter = { Bundles = ( "com.apple.springboard" ); }; })", true},
      {"bundle among others",
       R"({ Filter = { Bundles = ( "com.a", 7, "com.apple.springboard" ); }; })", true},
      {"other bundle", R"({ Filter = { Bundles = ( "com.apple.mobilemail" ); }; })", false},
      {"executable listed", R"({ Filter = { Executables = ( "SpringBoard" ); }; })", true},
      {"other executable", R"({ Filter = { Executables = ( "MobileMail" ); }; })", false},
      {"class the process has", R"({ Filter = { Classes = ( "NSObject" ); }; })", true},
      {"class it lacks", R"({ Filter = { Classes = ( "SBNoSuchClass" ); }; })", false},
      {"every key must match",
       R"({ Filter = { Bundles = ( "com.apple.springboard" ); Executables = ( "Other" ); }; })",
       false},
      {"all keys match",
       R"({ Filter = { Bundles = ( "com.apple.springboard" ); Classes = ( "NSObject" ); }; })",
       true},
      {"any one with Mode Any",
       R"({ Filter = { Bundles = ( "com.apple.springboard" ); Executables = ( "Other" ); Mode = "Any"; }; })",
       true},
      {"none with Mode Any",
       R"({ Filter = { Bundles = ( "x" ); Executables = ( "Other" ); Mode = "Any"; }; })", false},
      {"xml plist",
       R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>Filter</key><dict><key>Bundles</key><array><string>com.apple.springboard</string></array></dict></dict></plist>)",
       true},
      {"no plist", nullptr, false},
      {"garbage plist", "{ Filter = { Bundles = ( ", false},
      {"no filter", R"({ Other = 1; })", false},
      {"filter not a dictionary", R"({ Filter = "com.apple.springboard"; })", false},
      {"empty filter", R"({ Filter = { }; })", false},
      {"filter with only Mode", R"({ Filter = { Mode = "Any"; }; })", false},
      {"bundles not a list", R"({ Filter = { Bundles = "com.apple.springboard"; }; })", false},
      {"one key not a list",
       R"({ Filter = { Bundles = ( "com.apple.springboard" ); Classes = "NSObject"; Mode = "Any"; }; })",
       false},
  };
  const std::string dylib = builtDylib("Alpha");
  ASSERT_FALSE(dylib.empty());
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without the reset, the case that writes no plist would find the one left by the case before
    // it.
    root::reset();
    root::write(kDir + "Case.dylib", dylib);
    if (c.plist != nullptr) {
      root::write(kDir + "Case.plist", c.plist);
    }
    std::vector<std::string> loaded = MSExtensionLoader::loadExtensions(kSpringBoard);
    // The path is expected as the device sees it, without the place of the test tree on the host.
    EXPECT_EQ(loaded,
              c.loads ? std::vector<std::string>{kDir + "Case.dylib"} : std::vector<std::string>{});
  }
}

TEST(MSExtensionLoader, LoadsInNameOrderAndSurvivesOneThatFails) {
  root::reset();
  const char* filter = R"({ Filter = { Executables = ( "SpringBoard" ); }; })";
  // Beta is written before Alpha, so an order taken from file creation would show up as wrong.
  root::write(kDir + "Beta.dylib", builtDylib("Beta"));
  root::write(kDir + "Beta.plist", filter);
  root::write(kDir + "Alpha.dylib", builtDylib("Alpha"));
  root::write(kDir + "Alpha.plist", filter);
  root::write(kDir + "Broken.dylib", "this is not a shared library");
  root::write(kDir + "Broken.plist", filter);
  // The name has the right ending and a matching filter, but a folder cannot be loaded, so it must
  // be reported and passed over.
  root::makeFolder(kDir + "Folder.dylib");
  root::write(kDir + "Folder.plist", filter);
  root::write(kDir + "Notes.txt", "not an extension");

  // The filter test has loaded copies of Alpha in this process when both run together, so the
  // trace is emptied before this load.
  setenv("VANTREL_TEST_LOADED", "", 1);
  testing::internal::CaptureStderr();
  std::vector<std::string> loaded = MSExtensionLoader::loadExtensions(kSpringBoard);
  std::string errors = testing::internal::GetCapturedStderr();

  EXPECT_EQ(loaded, (std::vector<std::string>{kDir + "Alpha.dylib", kDir + "Beta.dylib"}));
  // Both constructors ran, Alpha's first: each was loaded from its own file.
  EXPECT_EQ(loadedSoFar(), "Alpha,Beta,");
  EXPECT_NE(objc_getClass("SubstrateTestAlpha"), nullptr);
  EXPECT_NE(objc_getClass("SubstrateTestBeta"), nullptr);

  std::vector<std::string> lines;
  std::istringstream in(errors);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  // Two lines are expected, for Broken and Folder in name order. Notes.txt is no candidate and
  // must not be mentioned.
  ASSERT_EQ(lines.size(), 2u) << errors;
  EXPECT_NE(lines[0].find(kDir + "Broken.dylib"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(kDir + "Folder.dylib"), std::string::npos) << lines[1];
}

// A FIFO in the folder must not hold SpringBoard's start: it is skipped like any file that is
// not a regular one, and the extensions beside it still load.
TEST(MSExtensionLoader, FifoNamedLikeADylibIsSkippedWithoutBlocking) {
  root::reset();
  const char* filter = R"({ Filter = { Executables = ( "SpringBoard" ); }; })";
  root::write(kDir + "Alpha.dylib", builtDylib("Alpha"));
  root::write(kDir + "Alpha.plist", filter);
  root::write(kDir + "Fifo.plist", filter);
  // mkfifo works on the host, so the device path has to be translated. It creates no folders
  // either, so it comes after the files above are written.
  const std::string fifo = root::hostPath(kDir + "Fifo.dylib");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);

  testing::internal::CaptureStderr();
  // The load runs on its own thread so that the test can give up waiting. The launch policy
  // matters: a deferred task would not start until get, and wait_for would never report it ready.
  auto loading = std::async(std::launch::async,
                            [] { return MSExtensionLoader::loadExtensions(kSpringBoard); });
  if (loading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    // Let the blocked open go, so that the failure is reported rather than hanging the suite.
    int writer = open(fifo.c_str(), O_WRONLY);
    ADD_FAILURE() << "the loader blocked on a FIFO";
    close(writer);
  }
  std::vector<std::string> loaded = loading.get();
  std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(loaded, std::vector<std::string>{kDir + "Alpha.dylib"});
  // Skipping is not silent: the FIFO must be named on standard error.
  EXPECT_NE(errors.find(kDir + "Fifo.dylib"), std::string::npos) << errors;
}

TEST(MSExtensionLoader, NoFolderLoadsNothing) {
  // Nothing is written after the reset, and the loader must answer with an empty list instead of
  // failing.
  root::reset();
  EXPECT_TRUE(MSExtensionLoader::loadExtensions(kSpringBoard).empty());
}

} // namespace
