// Each action of the app that writes, with every one of its file operations failed in turn
// (ENOSPC, EIO, EACCES), and cut off at every operation as a kill would cut it: afterwards
// every file is the old one or the new one, the user was told when the action did not happen,
// the list shows what is on disk, and the next action works.
#include "AppDevice.h"
#include "AppSession.h"
#include "shared/ThemeStore.h"
#include "support/EveryFileFault.h"
#include "support/TestDevice.h"

#include <cstring>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <memory>
#include <set>

using root = TestDevice;
using Snapshot = std::map<std::string, std::string>;
using Rows = std::vector<std::string>;

namespace {

const std::string kUserDir = std::string(ThemeStore::kUserThemeDirectory) + "/";
const std::string kWorkPrefix = kUserDir + ".vantrel-";

bool isWorkPath(const std::string& path) {
  return path.rfind(kWorkPrefix, 0) == 0;
}

// The files as the user sees them: work folders apart.
Snapshot files() {
  Snapshot all = app_device::snapshot();
  std::erase_if(all, [](const auto& entry) { return isWorkPath(entry.first); });
  return all;
}

// What a write cut off at its temporary file leaves: ".NAME.XXXXXX" beside NAME, read by
// nothing and removed with its folder.
bool isWriteTemporary(const std::string& path) {
  std::string name = path.substr(path.rfind('/') + 1);
  if (name.size() < 9 || name[0] != '.' || name[name.size() - 7] != '.') {
    return false;
  }
  std::string target = name.substr(1, name.size() - 8);
  return target == ThemeStore::kInfoFileName || target == ThemeStore::kPictureFileName ||
         target == ThemeStore::kSettingsFileName;
}

Snapshot withoutWriteTemporaries(Snapshot files) {
  std::erase_if(files, [](const auto& entry) { return isWriteTemporary(entry.first); });
  return files;
}

Rows userThemesOnDisk() {
  Rows names = app_device::userThemes();
  std::erase_if(names, [](const std::string& name) { return isWorkPath(kUserDir + name); });
  return names;
}

bool hasWorkFolders() {
  for (const auto& [path, bytes] : app_device::snapshot()) {
    if (isWorkPath(path)) {
      return true;
    }
  }
  return false;
}

// A failed read leaves the list short of what it could not read; a failed write never may.
bool isRead(const char* operation) {
  for (const char* read : {"open (read)", "read", "stat", "list"}) {
    if (operation != nullptr && std::strcmp(operation, read) == 0) {
      return true;
    }
  }
  return false;
}

// Two user themes made by the app, "Other" current.
void twoThemes() {
  app_device::install();
  app_device::appTheme("Mine");
  app_device::appTheme("Other");
  app_device::writeSettings("Other", "NO");
}

// A device the app has never run on: no user theme directory, no settings file.
void neverRun() {
  root::reset();
  root::makeFolder(ThemeStore::kSettingsDirectory);
  root::write("/Library/Application Support/Vantrel/Aqua Shine/Info.plist", "<plist/>");
}

enum class Outcome {
  whole,             // the files are all as before or all as after
  renamedNotCurrent, // or the folder renamed with the settings as before, and the user told
  eachFile,          // each file as before or as after
};

struct Action {
  const char* name;
  void (*install)();
  const char* setup; // run before the fault is armed
  const char* act;   // run under the fault; nullptr: the action is the app's start
  Outcome outcome;
};

const Action kActions[] = {
    {"SaveNew", twoThemes, "tap \"New Theme\"\ntap Create\ntap Save\ntype Fresh\n", "tap OK\n",
     Outcome::whole},
    {"SaveEdited", twoThemes, "accessory Mine\ntap Edit\nslide 1 0.25\ntap Save\n", "tap OK\n",
     Outcome::whole},
    {"RenameCurrent", twoThemes, "accessory Other\ntap \"Rename Theme\"\ntype Yours\n", "tap OK\n",
     Outcome::whole},
    {"RenameNotCurrent", twoThemes, "accessory Mine\ntap \"Rename Theme\"\ntype Yours\n",
     "tap OK\n", Outcome::renamedNotCurrent},
    {"Delete", twoThemes, "tap Edit\n", "delete Mine\n", Outcome::whole},
    {"Select", twoThemes, "", "tap Mine\n", Outcome::whole},
    {"FirstRun", neverRun, "", nullptr, Outcome::eachFile},
};

class FailedWriteTest : public ::testing::TestWithParam<Action> {
protected:
  // The files before the action, and the app ready to act.
  void prepare() {
    const Action& action = GetParam();
    app.reset();
    action.install();
    if (action.act != nullptr) {
      startApp();
      ASSERT_EQ(app->run(action.setup), "");
    }
  }
  void startApp() {
    app = std::make_unique<AppSession>();
    // The picture a new theme gets.
    app->controller()->setImageData(app_device::picture());
  }
  void act() {
    const Action& action = GetParam();
    if (action.act == nullptr) {
      startApp();
    } else {
      actError = app->run(action.act);
    }
  }

  static void SetUpTestSuite() { FileFault::skipFlushes(true); }
  static void TearDownTestSuite() { FileFault::skipFlushes(false); }

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(prepare());
    before = files();
    act();
    ASSERT_EQ(actError, "");
    after = files();
    ASSERT_NE(before, after);
    ASSERT_EQ(app->alerts(), Rows{});
    if (GetParam().outcome == Outcome::renamedNotCurrent) {
      // Renamed, with the settings as they were.
      partial = after;
      partial[ThemeStore::kSettingsPath] = before.at(ThemeStore::kSettingsPath);
    }
  }

  // Every file is the old one or the new one, as the action's outcome allows.
  bool filesAreOldOrNew(const Snapshot& now) const {
    switch (GetParam().outcome) {
    case Outcome::whole:
      return now == before || now == after;
    case Outcome::renamedNotCurrent:
      return now == before || now == after || now == partial;
    case Outcome::eachFile:
      break;
    }
    std::set<std::string> paths;
    for (const Snapshot* snapshot : {&before, &after, &now}) {
      for (const auto& [path, bytes] : *snapshot) {
        paths.insert(path);
      }
    }
    auto at = [](const Snapshot& snapshot, const std::string& path) {
      auto found = snapshot.find(path);
      return found != snapshot.end() ? found->second : "<none>";
    };
    for (const std::string& path : paths) {
      if (at(now, path) != at(before, path) && at(now, path) != at(after, path)) {
        ADD_FAILURE() << path << " is neither the old nor the new one: " << at(now, path);
        return false;
      }
    }
    return true;
  }

  // The list shows what is on disk; one that a failed read kept short shows nothing else.
  void expectListShowsDisk(bool complete) const {
    Rows listed = app->rows(1);
    Rows onDisk = userThemesOnDisk();
    if (complete) {
      EXPECT_EQ(listed, onDisk);
    } else {
      for (const std::string& name : listed) {
        EXPECT_NE(std::find(onDisk.begin(), onDisk.end(), name), onDisk.end()) << name;
      }
    }
    std::string current = app_device::settings();
    std::string currentName = current.substr(0, current.rfind('/'));
    std::string currentRow = (current.ends_with("/YES") ? "0/" : "1/") + currentName;
    Rows checked = app->checkedRows();
    for (const std::string& row : checked) {
      EXPECT_EQ(row, currentRow);
    }
    Rows section = app->rows(currentRow[0] == '0' ? 0 : 1);
    bool inList = std::find(section.begin(), section.end(), currentName) != section.end();
    if (complete && !current.empty() && inList) {
      EXPECT_EQ(checked, Rows{currentRow});
    }
  }

  // A fresh start finds no work folders, lists the disk, and the action, done again, ends
  // with the new files.
  void expectNextActionWorks() {
    const Action& action = GetParam();
    startApp();
    EXPECT_FALSE(hasWorkFolders());
    expectListShowsDisk(true);
    if (files() == after) {
      return;
    }
    if (!partial.empty() && files() == partial) {
      ASSERT_EQ(app->run("tap Yours\n"), "");
    } else if (action.act != nullptr) {
      ASSERT_EQ(app->run(action.setup), "");
      ASSERT_EQ(app->run(action.act), "");
    }
    EXPECT_EQ(files(), after);
    EXPECT_EQ(app->alerts(), Rows{});
  }

  std::unique_ptr<AppSession> app;
  std::string actError;
  Snapshot before, after, partial;
};

TEST_P(FailedWriteTest, EveryOperationFailedInTurn) {
  long runs = forEveryFileFault([&] { prepare(); },
                                [&] {
                                  actError.clear();
                                  act();
                                },
                                [&](const FileFaultRun& run) {
                                  Snapshot now = files();
                                  EXPECT_TRUE(filesAreOldOrNew(now));
                                  // A command that found nothing to act on did not happen.
                                  if (!actError.empty()) {
                                    EXPECT_TRUE(isRead(run.operation)) << actError;
                                    EXPECT_EQ(now, before);
                                  } else if (now == after) {
                                    EXPECT_EQ(app->alerts(), Rows{});
                                  } else {
                                    EXPECT_NE(app->alerts(), Rows{}) << "the user was not told";
                                  }
                                  expectListShowsDisk(!isRead(run.operation));
                                  expectNextActionWorks();
                                });
  std::cout << GetParam().name << ": " << runs << " runs with an operation failed\n";
  RecordProperty("injected_runs", std::to_string(runs));
}

TEST_P(FailedWriteTest, CutOffAtEveryOperation) {
  long runs = 0;
  for (long n = 1;; ++n) {
    ASSERT_LT(n, 10000);
    prepare();
    FileFault::armFromThenOn(n, EIO);
    actError.clear();
    act();
    const char* fired = FileFault::fired();
    FileFault::disarm();
    if (fired == nullptr) {
      break;
    }
    ++runs;
    SCOPED_TRACE("cut off at operation " + std::to_string(n) + " (" + fired + ")");
    // The process is gone; what it left is what the next start finds.
    app.reset();
    startApp();
    EXPECT_FALSE(hasWorkFolders());
    EXPECT_TRUE(filesAreOldOrNew(withoutWriteTemporaries(files())));
    expectListShowsDisk(true);
  }
  std::cout << GetParam().name << ": cut off at " << runs << " operations\n";
}

INSTANTIATE_TEST_SUITE_P(Actions, FailedWriteTest, ::testing::ValuesIn(kActions),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
