// __dynamic_cast over a guest's own type information, on both slices: the binding's cross-cast
// from a protocol base, a downcast, a failed and an ambiguous cast, and a virtual base.
#include "GuestProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#ifdef VANTREL_GUEST_DIR
namespace {

class DynamicCast : public testing::TestWithParam<GuestArch> {};

TEST_P(DynamicCast, FindsTheSubobjectTheCompilerWould) {
  std::ifstream in(std::string(VANTREL_GUEST_DIR) + "/dynamic_cast.dylib", std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  EmulationTrace trace;
  GuestProcess process(GetParam(), trace);
  std::string error;
  ASSERT_TRUE(process.load(bytes, &error)) << error;
  auto probe = process.loaded->symbol("_probe");
  ASSERT_TRUE(probe);
  std::uint64_t result = 0;
  ASSERT_TRUE(process.cpu.call(*probe, {}, &error, &result)) << error;
  EXPECT_EQ(result, 127u) << MachOImage::archName(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Slices, DynamicCast, testing::Values(GuestArch::Armv7, GuestArch::Arm64),
                         [](const auto& info) { return MachOImage::archName(info.param); });

} // namespace
#endif
