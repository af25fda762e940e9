// Replays a fuzz target over its committed seeds and the inputs that once made it fail, without
// libFuzzer, so every build and every compiler checks them. FUZZ_TARGET names the folders
// fuzz/corpus/<target> and fuzz/regressions/<target>.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputs() {
  std::vector<fs::path> out;
  for (const char* kind : {"regressions", "corpus"}) {
    fs::path folder = fs::path(VANTREL_SOURCE_DIR) / "fuzz" / kind / FUZZ_TARGET;
    if (!fs::is_directory(folder)) {
      continue;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.is_regular_file()) {
        files.push_back(entry.path());
      }
    }
    std::sort(files.begin(), files.end());
    out.insert(out.end(), files.begin(), files.end());
  }
  return out;
}

std::string testName(const testing::TestParamInfo<fs::path>& info) {
  std::string name = info.param.parent_path().parent_path().filename().string() == "regressions"
                         ? "regression_"
                         : "seed_";
  for (char c : info.param.filename().string()) {
    name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
  }
  return name + "_" + std::to_string(info.index);
}

class FuzzReplay : public testing::TestWithParam<fs::path> {
protected:
  static void SetUpTestSuite() {
    if (LLVMFuzzerInitialize != nullptr) {
      int argc = 0;
      char** argv = nullptr;
      LLVMFuzzerInitialize(&argc, &argv);
    }
  }
};

TEST_P(FuzzReplay, InputIsHandled) {
  std::ifstream in(GetParam(), std::ios::binary);
  ASSERT_TRUE(in) << GetParam();
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A failing property aborts the process; reaching the end is the pass.
  EXPECT_EQ(
      0, LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzReplay, testing::ValuesIn(inputs()), testName);

} // namespace
