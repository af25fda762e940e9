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

// A file that cannot be opened gives an empty vector, because the stream iterator then equals the
// end iterator at once; the tests see that as a refused read, not an exception.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

#ifdef VANTREL_GUEST_DIR
// The tests that need built dylibs compile only when the build defines the guest folder; the
// malformed-file cases further down need none and run either way.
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
    // The count is of bind records, not distinct symbols: each constant string holds its own
    // pointer to this class, so many records name it, while a called function has one pointer
    // slot.
    EXPECT_GE(bound("___CFConstantStringClassReference"), 10);
    EXPECT_EQ(bound("_objc_msgSend_stret"), arch == GuestArch::Armv7 ? 1 : 0);
    EXPECT_FALSE(image->rebases().empty());
    for (const auto& bind : image->binds()) {
      // The range is half-open: an address equal to highAddress() already lies outside the image.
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
  EXPECT_EQ(error, "not an armv7 Mach-O slice");
}

// Every cut of a real dylib is refused or read, never read past its end (ASan checks this).
TEST(MachOImage, EveryTruncationIsHandled) {
  auto bytes = fileBytes(std::string(VANTREL_GUEST_DIR) + "/banner_hook-armv7.dylib");
  // Without this check a shorter file would put bytes.begin() + size past the end of the vector in
  // the loop.
  ASSERT_GT(bytes.size(), 0x1000u);
  // The step of 7 is odd, so the cuts fall at every alignment: 0, 7, 14 and so on up to 4095.
  for (std::size_t size = 0; size < 0x1000; size += 7) {
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(size));
    std::string error;
    EXPECT_FALSE(MachOImage::read(cut, GuestArch::Armv7, &error)) << size;
    EXPECT_FALSE(error.empty());
  }
}
#endif

// Eight 32-bit words fill the 32 bytes exactly, copied in the host's byte order; only the file
// type, command count and command size vary between the cases.
std::vector<std::uint8_t> header64(std::uint32_t fileType, std::uint32_t commands,
                                   std::uint32_t commandsSize) {
  std::vector<std::uint8_t> b(32, 0);
  std::uint32_t fields[] = {0xfeedfacf, 0x0100000c, 0, fileType, commands, commandsSize, 0, 0};
  std::memcpy(b.data(), fields, sizeof fields);
  return b;
}

// A thin armv7 executable whose entry is an LC_UNIXTHREAD's pc (what iOS 5 reads): __TEXT of
// one page, empty dyld information, and the thread state.
std::vector<std::uint8_t> threadExecutable(std::uint32_t pc, std::uint32_t cpsr) {
  std::vector<std::uint32_t> words = {0xfeedface, 12, 9, 2, 3, 56 + 48 + 84, 0x200000};
  std::uint32_t name[4] = {};
  std::memcpy(name, "__TEXT", 6);
  for (std::uint32_t w : {1u, 56u, name[0], name[1], name[2], name[3], 0x4000u, 0x1000u, 0u,
                          0x1000u, 5u, 5u, 0u, 0u}) {
    words.push_back(w);
  }
  words.insert(words.end(), {0x80000022, 48});
  words.insert(words.end(), 10, 0);
  words.insert(words.end(), {5, 84, 1, 17});
  for (int r = 0; r < 17; ++r) {
    words.push_back(r == 15 ? pc : r == 16 ? cpsr : 0);
  }
  std::vector<std::uint8_t> bytes(0x1000, 0);
  std::memcpy(bytes.data(), words.data(), words.size() * 4);
  return bytes;
}

TEST(MachOImage, TheEntryOfAThreadCommandIsItsPc) {
  std::string error;
  auto arm = MachOImage::read(threadExecutable(0x4100, 0), GuestArch::Armv7, &error);
  ASSERT_TRUE(arm) << error;
  EXPECT_EQ(arm->kind(), MachOImage::Kind::Executable);
  EXPECT_TRUE(arm->positionIndependent());
  EXPECT_TRUE(arm->entryFromKernel());
  EXPECT_EQ(arm->entry(), 0x4100u);
  auto thumb = MachOImage::read(threadExecutable(0x4100, 1u << 5), GuestArch::Armv7, &error);
  ASSERT_TRUE(thumb) << error;
  EXPECT_EQ(thumb->entry(), 0x4101u);
  EXPECT_FALSE(MachOImage::read(threadExecutable(0x9000, 0), GuestArch::Armv7, &error));
  EXPECT_EQ(error, "no entry point (LC_MAIN or LC_UNIXTHREAD) inside __TEXT");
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
      {"text", {'h', 'e', 'l', 'l', 'o'}, "not an arm64 Mach-O slice"},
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
