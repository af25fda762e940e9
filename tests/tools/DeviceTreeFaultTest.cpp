// vantrel-sim's own file layer under the file-fault hook: a replacing write under every failure
// of its operations leaves the old file or the new one and no temporary.
#include "DeviceTree.h"
#include "support/EveryFileFault.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DeviceTreeFileFault, WriteFileLeavesTheOldFileOrTheNew) {
  std::string base = (fs::temp_directory_path() / "vantrel-tree-XXXXXX").string();
  ASSERT_NE(mkdtemp(base.data()), nullptr);
  std::string error;
  auto tree = DeviceTree::open(base, false, &error);
  ASSERT_NE(tree, nullptr) << error;
  const fs::path folder = fs::path(base) / "var/mobile";
  bool written = false;
  long runs = forEveryFileFault(
      [&] {
        fs::create_directories(folder);
        std::ofstream(folder / "file") << "old";
      },
      [&] { written = tree->writeFile("/var/mobile/file", "new", 0644, &error); },
      [&](const FileFaultRun& run) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
          names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(names, std::vector<std::string>{"file"});
        EXPECT_EQ(contents(folder / "file"), written ? "new" : "old");
        // Once renamed the file is written, flushed folder or not.
        bool afterRename =
            run.operation != nullptr && std::string(run.operation) == "fsync" && run.n == 9;
        EXPECT_EQ(written, run.operation == nullptr || afterRename) << error;
      });
  // Two folders walked, the temporary made, written, its mode set, flushed, closed, renamed,
  // the folder flushed.
  EXPECT_EQ(runs, 3 * 9);
  fs::remove_all(base);
}

} // namespace
