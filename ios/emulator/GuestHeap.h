// The guest's heap: malloc, operator new and the runtime model's objects and strings. Blocks
// are never reused, which keeps a freed block's old contents from passing for a live one.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>

class GuestCpu;

class GuestHeap {
public:
  explicit GuestHeap(GuestCpu& cpu);

  // Zeroed, 16-byte aligned; throws when the heap is full.
  std::uint64_t allocate(std::uint64_t size);
  // False when address is not a live block (a double or wild free).
  bool release(std::uint64_t address);
  // A live block's size, or nothing when address starts none.
  bool blockSize(std::uint64_t address, std::uint64_t* size) const;
  // A copy of text with its NUL.
  std::uint64_t string(std::string_view text);

private:
  GuestCpu& cpu_;
  std::uint64_t next_;
  std::map<std::uint64_t, std::uint64_t> live_;
};
