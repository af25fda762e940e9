// install, erase and addmedia under the file-fault hook: with each of their file operations
// failed in turn, every file is the old one or the new one, the user is told, and the next
// action works.
#include "DeviceInstaller.h"
#include "DeviceTree.h"
#include "PhotoLibrary.h"
#include "support/EveryFileFault.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kPhotos = PhotoLibrary::kFolder;
const std::string kSettings = "/var/mobile/Library/Preferences/settings.plist";

// Every entry below a folder, links not followed: kind, contents and mode.
using Tree = std::map<std::string, std::string>;

// A file that cannot be opened reads as empty.
std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Keys look like device paths ("/usr/lib"), so trees taken at different times compare directly. A
// missing root gives an empty tree.
Tree snapshot(const fs::path& root) {
  Tree out;
  if (!fs::exists(fs::symlink_status(root))) {
    return out;
  }
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string path = "/" + entry.path().lexically_relative(root).generic_string();
    // Not following links lets a dangling link, or one to a folder, be recorded by its target
    // text.
    fs::file_status st = entry.symlink_status();
    if (fs::is_symlink(st)) {
      out[path] = "link " + fs::read_symlink(entry.path()).string();
    } else if (fs::is_directory(st)) {
      out[path] = "folder";
    } else {
      // The mode is printed in decimal: a 0755 file holding "app 1" becomes "file 493 app 1".
      // Folder modes are not recorded, so a change in one goes unseen.
      out[path] = "file " + std::to_string(static_cast<int>(st.permissions())) + " " +
                  contents(entry.path());
    }
  }
  return out;
}

// Cuts the prefix from the keys: below "/var/mobile", "/var/mobile/Library" becomes "/Library".
// The added slash keeps out the folder itself and a sibling such as "/var/mobile2".
Tree below(const Tree& tree, const std::string& prefix) {
  Tree out;
  for (const auto& [path, what] : tree) {
    if (path.starts_with(prefix + "/")) {
      out[path.substr(prefix.size())] = what;
    }
  }
  return out;
}

// Each path holds what it held before or what it holds after a whole action.
void expectEachOldOrNew(const Tree& now, const Tree& before, const Tree& after) {
  // The union of all three trees, so that a lost file and a stray one are both looked at.
  std::map<std::string, bool> paths;
  for (const Tree* tree : {&now, &before, &after}) {
    for (const auto& entry : *tree) {
      paths[entry.first] = true;
    }
  }
  // Absence counts as a state: a file that only the new version has may be "(none)" or complete,
  // but a path unknown to both old and new fails.
  auto at = [](const Tree& tree, const std::string& path) {
    auto it = tree.find(path);
    return it == tree.end() ? std::string("(none)") : it->second;
  };
  for (const auto& [path, unused] : paths) {
    std::string is = at(now, path);
    EXPECT_TRUE(is == at(before, path) || is == at(after, path))
        << path << " is neither old nor new: " << is.substr(0, 60);
    EXPECT_EQ(path.find(".vantrel-sim-"), std::string::npos) << "temporary left: " << path;
  }
}

void write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// Gives each test a device folder with an open DeviceTree. Stages and input files lie beside that
// folder under _base, so clearing the device between runs leaves them alone.
class DeviceActionFault : public testing::Test {
protected:
  void SetUp() override {
    // In memory where there is a file system there: the runs flush thousands of times.
    std::error_code ec;
    fs::path temporary = fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0
                             ? fs::path("/dev/shm")
                             : fs::temp_directory_path();
    std::string base = (temporary / "vantrel-actions-XXXXXX").string();
    ASSERT_NE(mkdtemp(base.data()), nullptr);
    _base = base;
    fs::create_directories(root());
    std::string error;
    _tree = DeviceTree::open(root(), false, &error);
    ASSERT_NE(_tree, nullptr) << error;
  }
  void TearDown() override {
    // A fault left armed would hit the file operations of whatever runs next.
    FileFault::disarm();
    // Closed before its folder is removed.
    _tree.reset();
    fs::remove_all(_base);
  }

  fs::path root() const { return _base / "device"; }
  // The leading '/' must go: joining an absolute path would discard root() and name a file of the
  // host itself. The path must start with '/'.
  fs::path host(const std::string& devicePath) const { return root() / devicePath.substr(1); }

  // Empties the device, keeping its folder (the tree holds a descriptor of it).
  void clearDevice() const {
    for (const auto& entry : fs::directory_iterator(root())) {
      fs::remove_all(entry.path());
    }
  }

  // A package's stage: an app, a library with its versioned link, system themes.
  fs::path makeStage(const std::string& name, const std::string& version,
                     const std::vector<std::string>& themes) const {
    fs::path stage = _base / name;
    write(stage / "Applications/App.app/App", "app " + version);
    // Gives one file a mode of its own, so that snapshot() shows whether the mode survives an
    // install.
    fs::permissions(stage / "Applications/App.app/App", fs::perms(0755));
    write(stage / "Applications/App.app/Info.plist", "info " + version);
    write(stage / "usr/lib/libx.so.1", "library " + version);
    // The target is relative, so the link stays valid wherever the folder is copied.
    fs::create_symlink("libx.so.1", stage / "usr/lib/libx.so");
    for (const std::string& theme : themes) {
      write(stage / "Library/Application Support/Vantrel" / theme / "Info.plist",
            theme + " " + version);
    }
    return stage;
  }

  bool install(const fs::path& stage, std::string* error) const {
    std::string summary;
    // A new installer for each call: only the tree and the files on the device carry over from one
    // install to the next.
    return DeviceInstaller(*_tree, stage).install(&summary, error);
  }

  fs::path _base;
  std::unique_ptr<DeviceTree> _tree;
};

// One good install from old to new gives the two reference trees; then the same install is
// repeated with each file operation failed in turn.
TEST_F(DeviceActionFault, InstallLeavesEachFileOldOrNewAndTheNextInstallCompletes) {
  // The two theme lists cover the three cases: Aqua is replaced, Gone is removed and Fresh is
  // added.
  const fs::path oldStage = makeStage("old", "1", {"Aqua", "Gone"});
  const fs::path newStage = makeStage("new", "2", {"Aqua", "Fresh"});
  std::string error;
  // Runs before each fault is armed, so its own operations never fail by injection. An ASSERT in
  // here leaves the lambda only, not the test.
  auto prepare = [&] {
    clearDevice();
    ASSERT_TRUE(install(oldStage, &error)) << error;
    // No stage holds this file, so an install has to leave it alone.
    write(host(kSettings), "mine");
  };
  prepare();
  const Tree before = snapshot(root());
  ASSERT_TRUE(install(newStage, &error)) << error;
  const Tree after = snapshot(root());
  ASSERT_EQ(after.count("/Library/Application Support/Vantrel/Gone"), 0u);

  // Set by the action and read by the check of the same run.
  bool installed = false;
  long runs = forEveryFileFault(
      prepare, [&] { installed = install(newStage, &error); },
      [&](const FileFaultRun& run) {
        // The fault is disarmed before the check runs, so neither this nor the install below can
        // be hit.
        Tree now = snapshot(root());
        // The list of installed files is the installer's own: between the two lists it holds
        // both, so that the next install knows all it may have to replace or remove.
        Tree files = now, filesBefore = before, filesAfter = after;
        for (Tree* tree : {&files, &filesBefore, &filesAfter}) {
          tree->erase(DeviceInstaller::kManifestPath);
        }
        expectEachOldOrNew(files, filesBefore, filesAfter);
        EXPECT_EQ(contents(host(kSettings)), "mine");
        if (installed) {
          // Only a failed flush of a folder after its rename may pass unnoticed.
          EXPECT_TRUE(run.operation == nullptr || std::string(run.operation) == "fsync");
          // Compares the full tree, list of installed files included, which the check above leaves
          // out.
          EXPECT_EQ(now, after);
        } else {
          EXPECT_FALSE(error.empty());
        }
        // Starts from whatever the fault left, without clearing the device, and must still reach
        // the same tree as an undisturbed install.
        ASSERT_TRUE(install(newStage, &error)) << error;
        EXPECT_EQ(snapshot(root()), after);
      });
  std::cout << "install: " << runs << " injected runs\n";
  // Guards against a hook that never fires: forEveryFileFault would then return 0 and the checks
  // would prove nothing. Over 60 runs for three errnos means more than 20 operations each on
  // average.
  EXPECT_GT(runs, 3 * 20);
}

// Stricter than the install test for user data: /var/mobile must be old or new as a whole, not
// file by file.
TEST_F(DeviceActionFault, EraseLeavesTheUsersDataOldOrNewAndTheNextEraseCompletes) {
  const fs::path stage = makeStage("stage", "1", {"Aqua"});
  std::string error;
  auto prepare = [&] {
    clearDevice();
    ASSERT_TRUE(install(stage, &error)) << error;
    write(host(kSettings), "mine");
    write(host("/var/mobile/Library/Vantrel/Mine/Info.plist"), "theme");
    write(host("/var/mobile/Library/Vantrel/Mine/bannerbg@2x.png"), "picture");
    write(host(kPhotos + "/IMG_0001.JPG"), "photo");
    // The snapshot holds the link's target text, so the check never reads the file it points to.
    fs::create_symlink("/etc/passwd", host("/var/mobile/Library/link"));
  };
  prepare();
  const Tree before = snapshot(root());
  ASSERT_TRUE(DeviceInstaller::erase(*_tree, &error)) << error;
  const Tree after = snapshot(root());
  ASSERT_EQ(after.count(kSettings), 0u);

  bool erased = false;
  long runs = forEveryFileFault(
      prepare, [&] { erased = DeviceInstaller::erase(*_tree, &error); },
      [&](const FileFaultRun& run) {
        Tree now = snapshot(root());
        // The user's data is all the old or all the new: never a part of each.
        Tree data = below(now, "/var/mobile");
        // Compares whole maps, so one entry from each state is enough to fail.
        EXPECT_TRUE(data == below(before, "/var/mobile") || data == below(after, "/var/mobile"))
            << data.size() << " entries in /var/mobile";
        Tree system = now;
        // Everything outside /var must match in failed runs too. What lies in /var but not in
        // /var/mobile is compared only after a successful erase, so a failed one may leave
        // leftovers there.
        std::erase_if(system, [](const auto& entry) { return entry.first.starts_with("/var/"); });
        Tree systemAfter = after;
        std::erase_if(systemAfter,
                      [](const auto& entry) { return entry.first.starts_with("/var/"); });
        EXPECT_EQ(system, systemAfter);
        if (erased) {
          EXPECT_TRUE(run.operation == nullptr || std::string(run.operation) == "fsync");
          EXPECT_EQ(now, after);
        } else {
          EXPECT_FALSE(error.empty());
        }
        // Erases again from the state the fault left; the result must equal that of a single
        // undisturbed erase.
        ASSERT_TRUE(DeviceInstaller::erase(*_tree, &error)) << error;
        EXPECT_EQ(snapshot(root()), after);
      });
  std::cout << "erase: " << runs << " injected runs\n";
  EXPECT_GT(runs, 3 * 20);
}

TEST_F(DeviceActionFault, AddMediaAddsEveryPictureOrNoneAndFlushesThem) {
  // Only the leading signature bytes are those of a picture; the rest is plain text.
  const std::string png = "\x89PNG\r\n\x1a\n picture";
  const std::string jpeg = "\xFF\xD8\xFF picture";
  write(_base / "in/IMG_0001.JPG", jpeg);
  write(_base / "in/Lake.png", png);
  const std::vector<std::string> files = {(_base / "in/IMG_0001.JPG").string(),
                                          (_base / "in/Lake.png").string()};
  std::string error;
  auto prepare = [&] {
    clearDevice();
    fs::create_directories(host(kPhotos));
    // Takes the name of the first input, so adding must pick another name (IMG_0002.JPG below) and
    // leave this photo as it was.
    write(host(kPhotos + "/IMG_0001.JPG"), "old photo");
  };
  prepare();
  const Tree before = snapshot(root());
  std::vector<PhotoLibrary::Added> added;
  ASSERT_TRUE(PhotoLibrary(*_tree).add(files, &added, &error)) << error;
  const Tree after = snapshot(root());
  ASSERT_EQ(after.at(kPhotos + "/IMG_0002.JPG").substr(0, 4), "file");

  bool ok = false;
  long flushes = 0;
  long runs = forEveryFileFault(
      prepare, [&] { ok = PhotoLibrary(*_tree).add(files, &added, &error); },
      [&](const FileFaultRun& run) {
        Tree now = snapshot(root());
        // All the pictures or none.
        EXPECT_TRUE(now == before || now == after);
        // Counts the runs whose failed operation was a flush. Since n steps through the operations
        // one by one, each flush is counted once per errno.
        flushes += run.operation != nullptr && std::string(run.operation) == "fsync";
        if (ok) {
          EXPECT_TRUE(run.operation == nullptr || std::string(run.operation) == "fsync");
          EXPECT_EQ(now, after);
        } else {
          EXPECT_FALSE(error.empty());
          // Tighter than the check above: a reported failure must have undone any picture already
          // added.
          EXPECT_EQ(now, before);
        }
        // Only success is checked, not the tree: a run that had added the pictures now gets them a
        // second time, so the result differs from run to run.
        ASSERT_TRUE(PhotoLibrary(*_tree).add(files, &added, &error)) << error;
      });
  std::cout << "addmedia: " << runs << " injected runs\n";
  // Each picture's file and its folder are flushed: two flushes each, for each errno.
  EXPECT_EQ(flushes, 3 * 2 * 2);
}

} // namespace
