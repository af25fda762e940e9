/*
 * Places a parsed image in guest memory: maps one page-rounded range at base, copies the segments'
 * file bytes, then applies rebases and binds in place. Every unslid address becomes a guest
 * address by adding slide_. Initialisers are read back last, because their pointers are right only
 * after the fixups.
 */
#include "LoadedImage.h"

#include "GuestCpu.h"

#include <fmt/format.h>

namespace {
constexpr std::uint64_t kPage = 0x4000;

bool insideSegments(const MachOImage& image, std::uint64_t address) {
  for (const auto& s : image.segments()) {
    if (!s.reserved && address >= s.address &&
        address + image.pointerSize() <= s.address + s.size) {
      return true;
    }
  }
  return false;
}
} // namespace

std::optional<LoadedImage> LoadedImage::load(const MachOImage& image, GuestCpu& cpu,
                                             std::uint64_t base, const Resolver& resolve,
                                             std::string* error) {
  LoadedImage loaded;
  // Kept as a pointer, so the image must outlive this object; symbol() reads its table.
  loaded.image_ = &image;
  // Rounds outward to whole pages: 0x5000 to 0x9100 becomes 0x4000 to 0xc000, so 0x8000 bytes are
  // mapped.
  std::uint64_t low = image.lowAddress() & ~(kPage - 1);
  std::uint64_t high = (image.highAddress() + kPage - 1) & ~(kPage - 1);
  // Unsigned wraparound is fine: with base below low, adding the slide still lands on the right
  // address.
  loaded.slide_ = base - low;
  cpu.map(base, high - low);
  for (const auto& s : image.segments()) {
    if (s.reserved) {
      continue;
    }
    cpu.write(s.address + loaded.slide_, image.bytes().data() + s.fileOffset, s.fileSize);
  }
  for (std::uint64_t at : image.rebases()) {
    if (!insideSegments(image, at)) {
      *error = fmt::format("rebase at 0x{:x} lies outside the segments", at);
      return std::nullopt;
    }
    cpu.writePointer(at + loaded.slide_, cpu.readPointer(at + loaded.slide_) + loaded.slide_);
  }
  for (const auto& bind : image.binds()) {
    if (!insideSegments(image, bind.address)) {
      *error =
          fmt::format("bind of {} at 0x{:x} lies outside the segments", bind.symbol, bind.address);
      return std::nullopt;
    }
    cpu.writePointer(bind.address + loaded.slide_,
                     resolve(bind.symbol) + static_cast<std::uint64_t>(bind.addend));
  }
  if (image.entry() != 0) {
    loaded.entry_ = image.entry() + loaded.slide_;
  }
  for (std::uint64_t at : image.initializerPointers()) {
    loaded.initializers_.push_back(cpu.readPointer(at + loaded.slide_));
  }
  return loaded;
}

std::optional<std::uint64_t> LoadedImage::symbol(const std::string& name) const {
  auto it = image_->symbols().find(name);
  if (it == image_->symbols().end()) {
    return std::nullopt;
  }
  return it->second + slide_;
}
