// The Mach-O reader: the slices, fixups and initialisers of a dylib the device linkers wrote,
// and a plain refusal, never a crash, for a file that is not one.
#include "MachOImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<std::uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

#ifdef VANTREL_GUEST_DIR
const std::string kGuest = std::string(VANTREL_GUEST_DIR) + "/banner_hook.dylib";

TEST(MachOImage, ReadsBothSlicesOfAFatDylib) {
  auto bytes = fileBytes(kGuest);
  for (GuestArch arch : {GuestArch::Armv7, GuestArch::Arm64}) {
    std::string error;
    auto image = MachOImage::read(bytes, arch, &error);
    ASSERT_TRUE(image) << MachOImage::archName(arch) << ": " << error;
    EXPECT_EQ(image->pointerSize(), arch == GuestArch::Arm64 ? 8u : 4u);
    EXPECT_EQ(image->initializerPointers().size(), 1u);
    auto bound = [&](const std::string& symbol) {
      return std::count_if(image->binds().begin(), image->binds().end(),
                           [&](const MachOBind& b) { return b.symbol == symbol; });
    };
    // Lazy imports are read as well as the eager ones.
    EXPECT_EQ(bound("_objc_msgSend"), 1);
    EXPECT_EQ(bound("_MSHookMessageEx"), 1);
    EXPECT_GE(bound("___CFConstantStringClassReference"), 10);
    EXPECT_EQ(bound("_objc_msgSend_stret"), arch == GuestArch::Armv7 ? 1 : 0);
    EXPECT_FALSE(image->rebases().empty());
    for (const auto& bind : image->binds()) {
      EXPECT_GE(bind.address, image->lowAddress());
      EXPECT_LT(bind.address, image->highAddress());
    }
  }
}

TEST(MachOImage, ThinSliceIsReadForItsOwnArchitectureOnly) {
  auto bytes = fileBytes(std::string(VANTREL_GUEST_DIR) + "/banner_hook-arm64.dylib");
  std::string error;
  EXPECT_TRUE(MachOImage::read(bytes, GuestArch::Arm64, &error)) << error;
  EXPECT_FALSE(MachOImage::read(bytes, GuestArch::Armv7, &error));
  EXPECT_EQ(error, "not a armv7 Mach-O slice");
}

// Every cut of a real dylib is refused or read, never read past its end (ASan checks this).
TEST(MachOImage, EveryTruncationIsHandled) {
  auto bytes = fileBytes(std::string(VANTREL_GUEST_DIR) + "/banner_hook-armv7.dylib");
  ASSERT_GT(bytes.size(), 0x1000u);
  for (std::size_t size = 0; size < 0x1000; size += 7) {
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(size));
    std::string error;
    EXPECT_FALSE(MachOImage::read(cut, GuestArch::Armv7, &error)) << size;
    EXPECT_FALSE(error.empty());
  }
}
#endif

std::vector<std::uint8_t> header64(std::uint32_t fileType, std::uint32_t commands,
                                   std::uint32_t commandsSize) {
  std::vector<std::uint8_t> b(32, 0);
  std::uint32_t fields[] = {0xfeedfacf, 0x0100000c, 0, fileType, commands, commandsSize, 0, 0};
  std::memcpy(b.data(), fields, sizeof fields);
  return b;
}

TEST(MachOImage, MalformedFilesAreRefusedWithAReason) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* error;
  };
  auto object = header64(1, 0, 0);
  auto pastEnd = header64(6, 1, 64);
  auto zeroSize = header64(6, 1, 8);
  zeroSize.resize(40, 0); // a command of size 0
  auto noSegments = header64(6, 0, 0);
  std::vector<std::uint8_t> fatWithoutArm64 = {0xca, 0xfe, 0xba, 0xbe, 0, 0, 0, 1, 0, 0,
                                               0,    12,   0,    0,    0, 9, 0, 0, 0, 0,
                                               0,    0,    0,    0,    0, 0, 0, 0};
  std::vector<std::uint8_t> fatSliceOutside = {0xca, 0xfe, 0xba, 0xbe, 0, 0, 0, 1, 1,    0,
                                               0,    12,   0,    0,    0, 0, 0, 0, 0x10, 0,
                                               0,    0,    1,    0,    0, 0, 0, 0};
  const Case cases[] = {
      {"empty", {}, "not a Mach-O file"},
      {"text", {'h', 'e', 'l', 'l', 'o'}, "not a arm64 Mach-O slice"},
      {"object file", object, "neither a dylib nor an executable"},
      {"commands past the end", pastEnd, "load commands run past the file"},
      {"command of size 0", zeroSize, "load command 0 is malformed"},
      {"no segments", noSegments, "no segments"},
      {"fat without the slice", fatWithoutArm64, "no arm64 slice"},
      {"fat slice outside", fatSliceOutside, "arm64 slice lies outside the file"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(MachOImage::read(c.bytes, GuestArch::Arm64, &error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

} // namespace
