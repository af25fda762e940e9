// A slice mapped and fixed up as dyld would: its exported functions run (a Thumb one on
// armv7) and every import of the image is bound, modelled or not.
#include "LoadedImage.h"
#include "GuestCpu.h"
#include "HostImports.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#ifdef VANTREL_GUEST_DIR
namespace {

class LoadedImageTest : public testing::TestWithParam<GuestArch> {};

TEST_P(LoadedImageTest, RunsAnExportedFunctionWithItsArguments) {
  std::ifstream in(std::string(VANTREL_GUEST_DIR) + "/format_probe.dylib", std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  std::string error;
  auto image = MachOImage::read(bytes, GetParam(), &error);
  ASSERT_TRUE(image) << error;
  GuestCpu cpu(GetParam());
  HostImports imports(cpu);
  auto loaded = LoadedImage::load(
      *image, cpu, 0x100000, [&](const std::string& s) { return imports.resolve(s); }, &error);
  ASSERT_TRUE(loaded) << error;
  // Nothing is modelled here: every import is bound to the function that stops the guest.
  EXPECT_TRUE(imports.unmodelled().contains("_objc_msgSend"));
  EXPECT_EQ(loaded->initializers().size(), 1u);

  auto sum = loaded->symbol("_probe_sum");
  ASSERT_TRUE(sum);
  EXPECT_EQ(*sum & 1, GetParam() == GuestArch::Armv7 ? 1u : 0u); // Thumb on armv7
  const std::uint64_t arguments[] = {100, 7, 3, 5};
  ASSERT_TRUE(cpu.call(*sum, arguments, &error)) << error;
  EXPECT_EQ(cpu.reg(0), 108u);
  // The initialiser's first call is to an import nobody models: a plain stop, with its name.
  EXPECT_FALSE(cpu.call(loaded->initializers()[0], {}, &error));
  EXPECT_EQ(error, "call to _objc_getClass, which is not modelled");
  EXPECT_FALSE(loaded->symbol("_probe_missing"));
}

INSTANTIATE_TEST_SUITE_P(Slices, LoadedImageTest,
                         testing::Values(GuestArch::Armv7, GuestArch::Arm64), [](const auto& info) {
                           return std::string(MachOImage::archName(info.param));
                         });

} // namespace
#endif
