/*
 * Hands out guest memory by moving next_ forward through one fixed mapping, while live_ records
 * the requested size of each block not yet released. Releasing only drops that record, so allocate
 * throws once the region is used up.
 */
#include "GuestHeap.h"

#include "GuestCpu.h"

#include <stdexcept>

namespace {
constexpr std::uint64_t kHeapBase = 0x20000000, kHeapSize = 0x8000000;
}

GuestHeap::GuestHeap(GuestCpu& cpu) : cpu_(cpu), next_(kHeapBase) {
  cpu_.map(kHeapBase, kHeapSize);
}

std::uint64_t GuestHeap::allocate(std::uint64_t size) {
  // Size 20 takes 32 bytes plus the gap; size 0 still takes 16, so each block has its own address.
  // A size near 2^64 wraps here, which the size test below catches.
  std::uint64_t rounded = (std::max<std::uint64_t>(size, 1) + 15) & ~std::uint64_t{15};
  // A gap after each block, so that running off its end reads as another block's, never as
  // this one's neighbour's data.
  if (size > kHeapSize || next_ + rounded + 16 > kHeapBase + kHeapSize) {
    throw std::runtime_error("guest heap exhausted");
  }
  std::uint64_t address = next_;
  next_ += rounded + 16;
  live_[address] = size;
  return address;
}

bool GuestHeap::release(std::uint64_t address) {
  auto it = live_.find(address);
  if (it == live_.end()) {
    return false;
  }
  live_.erase(it);
  return true;
}

bool GuestHeap::blockSize(std::uint64_t address, std::uint64_t* size) const {
  auto it = live_.find(address);
  if (it == live_.end()) {
    return false;
  }
  *size = it->second;
  return true;
}

std::uint64_t GuestHeap::string(std::string_view text) {
  std::uint64_t address = allocate(text.size() + 1);
  // The NUL is not written: it is the zero the fresh block already holds.
  cpu_.write(address, text.data(), text.size());
  return address;
}
