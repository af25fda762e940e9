/*
 * Turns the bytes of a fat or thin Mach-O file into the lists a loader needs, without touching
 * guest memory. read() picks the slice for one architecture and copies it, and parse() walks its
 * load commands, recording segments and symbols as it meets them. Rebase and bind opcodes are only
 * noted during that walk and decoded afterwards, since they name segments by index and need the
 * complete list. Addresses stay unslid throughout, and the first malformed piece ends the parse
 * with a one-line reason.
 */
#include "MachOImage.h"

#include <algorithm>
#include <cstring>
#include <fmt/format.h>

namespace {

// The fat header is big-endian and compared through be32(); the slice magics below it are compared
// through the little-endian u32().
constexpr std::uint32_t kFatMagic = 0xcafebabe;
constexpr std::uint32_t kMagic32 = 0xfeedface;
constexpr std::uint32_t kMagic64 = 0xfeedfacf;
constexpr std::uint32_t kCpuArm = 12;
constexpr std::uint32_t kCpuArm64 = 0x0100000c;
constexpr std::uint32_t kFileTypeExecute = 2, kFileTypeDylib = 6;
constexpr std::uint32_t kFlagPie = 0x200000;

constexpr std::uint32_t kSegment = 0x1, kSymtab = 0x2, kUnixThread = 0x5;
constexpr std::uint32_t kSegment64 = 0x19, kDyldInfo = 0x22, kDyldInfoOnly = 0x80000022;
constexpr std::uint32_t kChainedFixups = 0x80000034, kMain = 0x80000028;
constexpr std::uint32_t kSectionTypeMask = 0xff, kModInitFuncPointers = 0x9;

// Bounds-checked little- or big-endian reads from a byte span.
class Bytes {
public:
  explicit Bytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  // Subtracts instead of adding, so a huge offset or size cannot wrap past the check: in 100
  // bytes, offset 96 with size 8 fails because 8 > 4.
  bool has(std::uint64_t offset, std::uint64_t size) const {
    return offset <= bytes_.size() && size <= bytes_.size() - offset;
  }
  // The reads do no checking of their own: callers must have established the range with has()
  // first.
  std::uint32_t u32(std::uint64_t offset) const {
    return static_cast<std::uint32_t>(le(offset, 4));
  }
  std::uint64_t u64(std::uint64_t offset) const { return le(offset, 8); }
  std::uint32_t be32(std::uint64_t offset) const {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      v = (v << 8) | bytes_[offset + i];
    }
    return v;
  }
  // Stops at a NUL, at maxSize or at the end of the bytes, so a 16-byte segment name that fills
  // its field needs no terminator. The offset must lie within the bytes.
  std::string text(std::uint64_t offset, std::uint64_t maxSize) const {
    const char* start = reinterpret_cast<const char*>(bytes_.data() + offset);
    return std::string(start,
                       strnlen(start, std::min<std::uint64_t>(maxSize, bytes_.size() - offset)));
  }

private:
  // Goes from the last byte to the first, so 78 56 34 12 gives 0x12345678.
  std::uint64_t le(std::uint64_t offset, int size) const {
    std::uint64_t v = 0;
    for (int i = size - 1; i >= 0; --i) {
      v = (v << 8) | bytes_[offset + i];
    }
    return v;
  }
  std::span<const std::uint8_t> bytes_;
};

// Reads the opcode streams of the dyld information.
class OpcodeStream {
public:
  explicit OpcodeStream(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool done() const { return at_ >= bytes_.size(); }
  // Valid only while done() is false.
  std::uint8_t byte() { return bytes_[at_++]; }
  // Seven bits per byte, lowest group first, with the top bit meaning more follows: 80 02 gives 0
  // + (2 << 7) = 256. Fails when the stream ends inside a number or ten bytes pass without a last
  // one.
  bool uleb(std::uint64_t* value) {
    *value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (done()) {
        return false;
      }
      std::uint8_t b = byte();
      *value |= static_cast<std::uint64_t>(b & 0x7f) << shift;
      if ((b & 0x80) == 0) {
        return true;
      }
    }
    return false;
  }
  bool sleb(std::int64_t* value) {
    std::uint64_t v = 0;
    int shift = 0;
    std::uint8_t b = 0;
    do {
      if (done() || shift >= 64) {
        return false;
      }
      b = byte();
      v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
      shift += 7;
    } while ((b & 0x80) != 0);
    // Bit 0x40 of the last byte is the sign and is spread over the bits above: 7c gives -4. The
    // shift test avoids shifting by 64 or more, which is undefined.
    if (shift < 64 && (b & 0x40) != 0) {
      v |= ~std::uint64_t{0} << shift;
    }
    *value = static_cast<std::int64_t>(v);
    return true;
  }
  // Consumes the terminator too, so the next byte() is an opcode. Without a terminator the
  // position stays where it was.
  bool cString(std::string* text) {
    auto end = std::find(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), bytes_.end(), 0);
    if (end == bytes_.end()) {
      return false;
    }
    text->assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), end);
    at_ = static_cast<std::size_t>(end - bytes_.begin()) + 1;
    return true;
  }

private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

} // namespace

const char* MachOImage::archName(GuestArch arch) {
  return arch == GuestArch::Arm64 ? "arm64" : "armv7";
}

std::optional<MachOImage> MachOImage::read(std::span<const std::uint8_t> file, GuestArch arch,
                                           std::string* error) {
  Bytes in(file);
  if (!in.has(0, 4)) {
    *error = "not a Mach-O file";
    return std::nullopt;
  }
  std::uint32_t wanted = arch == GuestArch::Arm64 ? kCpuArm64 : kCpuArm;
  std::span<const std::uint8_t> slice;
  if (in.be32(0) == kFatMagic) {
    std::uint32_t count = in.has(4, 4) ? in.be32(4) : 0;
    // Entries of 20 bytes follow an 8-byte header, each with its CPU type at 0, slice offset at 8
    // and size at 12. There is no early exit, so the last matching entry is the one used.
    for (std::uint32_t i = 0; i < count && in.has(8 + 20 * i, 20); ++i) {
      std::uint64_t at = 8 + 20 * i;
      if (in.be32(at) == wanted) {
        std::uint32_t offset = in.be32(at + 8), size = in.be32(at + 12);
        if (!in.has(offset, size)) {
          *error = fmt::format("{} slice lies outside the file", archName(arch));
          return std::nullopt;
        }
        slice = file.subspan(offset, size);
      }
    }
    if (slice.empty()) {
      *error = fmt::format("no {} slice", archName(arch));
      return std::nullopt;
    }
  } else {
    slice = file;
  }

  MachOImage image;
  image.arch_ = arch;
  // From here on the image owns its bytes, and file offsets count from the start of the slice, not
  // of the fat file.
  image.bytes_.assign(slice.begin(), slice.end());
  if (!image.parse(error)) {
    return std::nullopt;
  }
  return image;
}

bool MachOImage::parse(std::string* error) {
  Bytes in(bytes_);
  bool wide = arch_ == GuestArch::Arm64;
  std::uint32_t headerSize = wide ? 32 : 28;
  if (!in.has(0, headerSize) || in.u32(0) != (wide ? kMagic64 : kMagic32) ||
      in.u32(4) != (wide ? kCpuArm64 : kCpuArm)) {
    *error = fmt::format("not an {} Mach-O slice", archName(arch_));
    return false;
  }
  std::uint32_t fileType = in.u32(12);
  if (fileType != kFileTypeDylib && fileType != kFileTypeExecute) {
    *error = "neither a dylib nor an executable";
    return false;
  }
  kind_ = fileType == kFileTypeDylib ? Kind::Dylib : Kind::Executable;
  pie_ = (in.u32(24) & kFlagPie) != 0;
  std::optional<std::uint64_t> entryOffset, threadEntry;
  std::uint32_t commands = in.u32(16), commandsSize = in.u32(20);
  if (!in.has(headerSize, commandsSize)) {
    *error = "load commands run past the file";
    return false;
  }

  // Address and size of each initialiser section, held back until all segments are known.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> initSections;
  std::span<const std::uint8_t> rebaseOps, bindOps, lazyBindOps;
  bool haveDyldInfo = false;
  std::uint64_t at = headerSize, end = headerSize + commandsSize;
  for (std::uint32_t i = 0; i < commands; ++i) {
    // The minimum size of 8 makes every pass move forward, and the first test keeps end - at from
    // going below zero.
    if (at + 8 > end || in.u32(at + 4) < 8 || in.u32(at + 4) > end - at) {
      *error = fmt::format("load command {} is malformed", i);
      return false;
    }
    std::uint32_t cmd = in.u32(at), size = in.u32(at + 4);
    if (cmd == kSegment || cmd == kSegment64) {
      bool seg64 = cmd == kSegment64;
      std::uint32_t fixed = seg64 ? 72 : 56, sectionSize = seg64 ? 80 : 68;
      // The section count sits 8 bytes before the end of the fixed part: at 64 in the 64-bit
      // command, at 48 in the 32-bit one.
      std::uint32_t sections = size >= fixed ? in.u32(at + fixed - 8) : 0;
      // Dividing keeps a huge section count from overflowing: a 64-bit command of 232 bytes has
      // room for (232 - 72) / 80 = 2 sections.
      if (size < fixed || (size - fixed) / sectionSize < sections) {
        *error = fmt::format("segment command {} is malformed", i);
        return false;
      }
      MachOSegment segment;
      segment.name = in.text(at + 8, 16);
      // Address, size, file offset and file size are consecutive from byte 24, each 8 or 4 bytes
      // wide, so field(2) is at 40 or 32.
      auto field = [&](int n) { return seg64 ? in.u64(at + 24 + 8 * n) : in.u32(at + 24 + 4 * n); };
      segment.address = field(0);
      segment.size = field(1);
      segment.fileOffset = field(2);
      segment.fileSize = field(3);
      // Reserved means no initial protection and no file bytes, whatever the segment's name.
      segment.reserved = in.u32(at + (seg64 ? 60 : 44)) == 0 && segment.fileSize == 0;
      if (!in.has(segment.fileOffset, segment.fileSize) || segment.fileSize > segment.size) {
        *error = fmt::format("segment {} lies outside the file", segment.name);
        return false;
      }
      for (std::uint32_t s = 0; s < sections; ++s) {
        std::uint64_t sect = at + fixed + s * sectionSize;
        std::uint64_t address = seg64 ? in.u64(sect + 32) : in.u32(sect + 32);
        std::uint64_t bytes = seg64 ? in.u64(sect + 40) : in.u32(sect + 36);
        std::uint32_t flags = in.u32(sect + (seg64 ? 64 : 56));
        if ((flags & kSectionTypeMask) == kModInitFuncPointers) {
          initSections.emplace_back(address, bytes);
        }
      }
      // Reserved segments are stored as well, because the opcodes' segment numbers are indices
      // into this list; dropping one would shift every later number.
      segments_.push_back(segment);
    } else if (cmd == kDyldInfo || cmd == kDyldInfoOnly) {
      if (size < 48) {
        *error = "dyld information command is malformed";
        return false;
      }
      // Offset and size pairs start at byte 8, so part 3, the lazy binds, has its offset at 32 and
      // its size at 36.
      auto part = [&](int n, std::span<const std::uint8_t>* ops) {
        std::uint32_t offset = in.u32(at + 8 + 8 * n), bytes = in.u32(at + 12 + 8 * n);
        if (!in.has(offset, bytes)) {
          return false;
        }
        *ops = std::span<const std::uint8_t>(bytes_).subspan(offset, bytes);
        return true;
      };
      // Weak binds are range-checked with the others but not decoded.
      std::span<const std::uint8_t> weakOps;
      if (!part(0, &rebaseOps) || !part(1, &bindOps) || !part(2, &weakOps) ||
          !part(3, &lazyBindOps)) {
        *error = "dyld information lies outside the file";
        return false;
      }
      haveDyldInfo = true;
    } else if (cmd == kChainedFixups) {
      *error = "chained fixups are not read (the device linkers write dyld information)";
      return false;
    } else if (cmd == kMain) {
      if (size < 24) {
        *error = "entry point command is malformed";
        return false;
      }
      // This is a file offset, which becomes an address once __TEXT has been found.
      entryOffset = in.u64(at + 8);
    } else if (cmd == kUnixThread) {
      // ARM_THREAD_STATE: r0-r12, sp, lr, pc, cpsr; ARM_THREAD_STATE64: x0-x28, fp, lr, sp, pc.
      constexpr std::uint32_t kArmState = 1, kArm64State = 6, kThumbState = 1u << 5;
      std::uint32_t flavor = size >= 16 ? in.u32(at + 8) : 0;
      if (!wide && flavor == kArmState && size >= 16 + 17 * 4) {
        // Registers start at byte 16: pc is number 15 at 76, cpsr number 16 at 80. Its Thumb bit
        // becomes the address's low bit.
        threadEntry = in.u32(at + 16 + 15 * 4) | ((in.u32(at + 16 + 16 * 4) & kThumbState) != 0);
      } else if (wide && flavor == kArm64State && size >= 16 + 33 * 8) {
        // pc comes after x0-x28, fp, lr and sp, which makes it number 32, at byte 272.
        threadEntry = in.u64(at + 16 + 32 * 8);
      } else {
        *error = "thread command is malformed";
        return false;
      }
    } else if (cmd == kSymtab) {
      if (size < 24 ||
          !readSymbols(in.u32(at + 8), in.u32(at + 12), in.u32(at + 16), in.u32(at + 20), error)) {
        // readSymbols() leaves its own reason; a command shorter than 24 bytes never reaches it.
        if (error->empty()) {
          *error = "symbol table is malformed";
        }
        return false;
      }
    }
    at += size;
  }
  if (segments_.empty()) {
    *error = "no segments";
    return false;
  }
  if (kind_ == Kind::Executable) {
    // The entry lies in __TEXT, which starts at the Mach header.
    auto text = std::find_if(segments_.begin(), segments_.end(),
                             [](const MachOSegment& s) { return s.name == "__TEXT"; });
    // LC_MAIN wins when both commands are present.
    entryFromKernel_ = !entryOffset && threadEntry;
    if (text != segments_.end() && entryOffset) {
      entry_ = text->address + *entryOffset;
    } else if (text != segments_.end() && threadEntry) {
      entry_ = *threadEntry;
    }
    // Without __TEXT entry_ is still 0, so the first test also keeps text from being dereferenced
    // at the end of the list. The Thumb bit is masked off, and an entry below __TEXT wraps to a
    // huge number and fails the same comparison.
    if (entry_ == 0 || (entry_ & ~std::uint64_t{1}) - text->address >= text->fileSize) {
      *error = "no entry point (LC_MAIN or LC_UNIXTHREAD) inside __TEXT";
      return false;
    }
  }
  if (!haveDyldInfo) {
    *error = "no dyld information (rebases and binds)";
    return false;
  }
  // Both bind passes append to binds_, the lazy ones last.
  if (!readRebases(rebaseOps, error) || !readBinds(bindOps, false, error) ||
      !readBinds(lazyBindOps, true, error)) {
    return false;
  }

  // Initialiser pointers are read from the file: each is unslid, rebased when loaded.
  for (auto [address, size] : initSections) {
    // Takes whole pointers only: an arm64 section of 20 bytes yields those at 0 and 8.
    for (std::uint64_t p = address; p + pointerSize() <= address + size; p += pointerSize()) {
      auto segment = std::find_if(segments_.begin(), segments_.end(), [&](const MachOSegment& s) {
        // Compared with fileSize, not size, since the pointer's value has to come from the file.
        return p >= s.address && p + pointerSize() <= s.address + s.fileSize;
      });
      if (segment == segments_.end()) {
        *error = "an initialiser pointer lies outside its segment's file bytes";
        return false;
      }
      initializers_.push_back(p);
    }
  }
  return true;
}

bool MachOImage::readSymbols(std::uint32_t symbolOffset, std::uint32_t count,
                             std::uint32_t stringOffset, std::uint32_t stringSize,
                             std::string* error) {
  Bytes in(bytes_);
  std::uint32_t entrySize = arch_ == GuestArch::Arm64 ? 16 : 12;
  // The count is widened before multiplying, as the product may not fit in 32 bits.
  if (!in.has(symbolOffset, std::uint64_t{count} * entrySize) ||
      !in.has(stringOffset, stringSize)) {
    *error = "symbol table lies outside the file";
    return false;
  }
  constexpr std::uint8_t kStab = 0xe0, kTypeMask = 0x0e, kSectionType = 0x0e, kExternal = 0x01;
  constexpr std::uint16_t kThumbDefinition = 0x0008;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint64_t at = symbolOffset + std::uint64_t{i} * entrySize;
    std::uint32_t name = in.u32(at);
    std::uint8_t type = bytes_[at + 4];
    std::uint16_t desc = static_cast<std::uint16_t>(bytes_[at + 6] | (bytes_[at + 7] << 8));
    // Keeps external symbols defined in a section; debugging entries, undefined imports and
    // absolute symbols are passed over, as are names that start beyond the string table.
    if ((type & kStab) != 0 || (type & kTypeMask) != kSectionType || (type & kExternal) == 0 ||
        name >= stringSize) {
      continue;
    }
    std::uint64_t value = arch_ == GuestArch::Arm64 ? in.u64(at + 8) : in.u32(at + 8);
    // The table holds the plain address and marks Thumb in the description, so 0x4000 is stored as
    // 0x4001.
    if ((desc & kThumbDefinition) != 0) {
      value |= 1;
    }
    symbols_[in.text(stringOffset + name, stringSize - name)] = value;
  }
  return true;
}

// Runs the opcodes as a small state machine: some move the address, others record it in rebases_
// and advance it.
bool MachOImage::readRebases(std::span<const std::uint8_t> opcodes, std::string* error) {
  OpcodeStream ops(opcodes);
  std::uint64_t address = 0;
  bool haveSegment = false;
  auto rebaseAt = [&](std::uint64_t times, std::uint64_t step) {
    // Limits the repeat count by the stream's length, so a few bytes cannot ask for billions of
    // entries: 10 bytes of opcodes allow at most 641 per opcode.
    if (!haveSegment || times > opcodes.size() * 64 + 1) {
      return false;
    }
    for (std::uint64_t i = 0; i < times; ++i) {
      rebases_.push_back(address);
      address += step;
    }
    return true;
  };
  while (!ops.done()) {
    std::uint8_t b = ops.byte();
    // The high half is the operation, the low half a small operand: 0x53 records three consecutive
    // pointers.
    std::uint8_t op = b & 0xf0, imm = b & 0x0f;
    std::uint64_t a = 0, c = 0;
    bool ok = true;
    switch (op) {
    case 0x00: // done
      return true;
    case 0x10: // set type: every pointer of these images is a plain pointer
      ok = imm == 1;
      break;
    case 0x20: // segment and offset
      ok = imm < segments_.size() && ops.uleb(&a);
      address = ok ? segments_[imm].address + a : 0;
      haveSegment = ok;
      break;
    // Addition wraps at 64 bits, so a very large operand moves the address backwards.
    case 0x30:
      ok = ops.uleb(&a);
      address += a;
      break;
    case 0x40:
      address += std::uint64_t{imm} * pointerSize();
      break;
    case 0x50:
      ok = rebaseAt(imm, pointerSize());
      break;
    case 0x60:
      ok = ops.uleb(&a) && rebaseAt(a, pointerSize());
      break;
    // The operand is the gap after the pointer, not the whole step: 8 on arm64 advances by 16.
    case 0x70:
      ok = ops.uleb(&a) && rebaseAt(1, pointerSize() + a);
      break;
    // Count, then gap: 3 and 8 on arm64 record +0, +16 and +32 and leave the address at +48.
    case 0x80:
      ok = ops.uleb(&a) && ops.uleb(&c) && rebaseAt(a, pointerSize() + c);
      break;
    default:
      ok = false;
    }
    if (!ok) {
      *error = fmt::format("rebase opcode 0x{:02x} is malformed or not supported", b);
      return false;
    }
  }
  // A stream that ends without a done opcode is accepted.
  return true;
}

// Works like readRebases(), with a symbol, an addend and a weak flag as further state. These carry
// over from one bind to the next until an opcode changes them, so a run of binds can name its
// symbol once.
bool MachOImage::readBinds(std::span<const std::uint8_t> opcodes, bool lazy, std::string* error) {
  OpcodeStream ops(opcodes);
  std::uint64_t address = 0;
  bool haveSegment = false;
  MachOBind bind;
  auto bindAt = [&](std::uint64_t times, std::uint64_t step) {
    // A bind needs both a segment and a symbol name set beforehand.
    if (!haveSegment || bind.symbol.empty() || times > opcodes.size() * 64 + 1) {
      return false;
    }
    for (std::uint64_t i = 0; i < times; ++i) {
      bind.address = address;
      binds_.push_back(bind);
      address += step;
    }
    return true;
  };
  while (!ops.done()) {
    std::uint8_t b = ops.byte();
    std::uint8_t op = b & 0xf0, imm = b & 0x0f;
    std::uint64_t a = 0, c = 0;
    bool ok = true;
    switch (op) {
    case 0x00: // done; the lazy stream holds one entry per symbol, each ending so
      if (!lazy) {
        return true;
      }
      break;
    case 0x10: // library ordinal: imports are found by name alone
    case 0x30:
      break;
    // The ordinal is not used, but its bytes must be consumed or the next one would be taken for
    // an opcode.
    case 0x20:
      ok = ops.uleb(&a);
      break;
    case 0x40:
      ok = ops.cString(&bind.symbol);
      bind.weakImport = (imm & 0x1) != 0;
      break;
    // As for rebases, only type 1, a plain pointer, is accepted.
    case 0x50:
      ok = imm == 1;
      break;
    case 0x60:
      ok = ops.sleb(&bind.addend);
      break;
    case 0x70:
      ok = imm < segments_.size() && ops.uleb(&a);
      address = ok ? segments_[imm].address + a : 0;
      haveSegment = ok;
      break;
    case 0x80:
      ok = ops.uleb(&a);
      address += a;
      break;
    case 0x90:
      ok = bindAt(1, pointerSize());
      break;
    case 0xa0:
      ok = ops.uleb(&a) && bindAt(1, pointerSize() + a);
      break;
    // The gap here counts pointers: 0xb2 on arm64 binds one and advances by 8 + 2 * 8 = 24.
    case 0xb0:
      ok = bindAt(1, pointerSize() + std::uint64_t{imm} * pointerSize());
      break;
    case 0xc0:
      ok = ops.uleb(&a) && ops.uleb(&c) && bindAt(a, pointerSize() + c);
      break;
    default:
      ok = false;
    }
    if (!ok) {
      *error = fmt::format("{}bind opcode 0x{:02x} is malformed or not supported",
                           lazy ? "lazy " : "", b);
      return false;
    }
  }
  return true;
}

// Empty segments are left out so that they cannot pull the start down. With nothing to map the
// result is UINT64_MAX, and highAddress() gives 0.
std::uint64_t MachOImage::lowAddress() const {
  std::uint64_t low = UINT64_MAX;
  for (const auto& s : segments_) {
    if (s.size != 0 && !s.reserved) {
      low = std::min(low, s.address);
    }
  }
  return low;
}

std::uint64_t MachOImage::highAddress() const {
  std::uint64_t high = 0;
  for (const auto& s : segments_) {
    if (!s.reserved) {
      high = std::max(high, s.address + s.size);
    }
  }
  return high;
}
