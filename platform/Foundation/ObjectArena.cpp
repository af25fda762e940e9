#include "ObjectArena.h"

#include <algorithm>

struct alignas(std::max_align_t) ObjectArena::Block {
  Block* previous;
};

// Stands before each object: the objects are destroyed newest first.
struct alignas(std::max_align_t) ObjectArena::Entry {
  const NSObject* object;
  Entry* previous;
};

namespace {
// Half a megabyte at most, so that blocks come from the heap rather than a mapping of their own
// (glibc maps from 1 MiB when pinned, and from the size of a freed mapping once that grew):
// a folder listed again reuses the memory of the listing before instead of faulting in pages.
constexpr std::size_t kLargestBlock = 1u << 19;
}

ObjectArena::ObjectArena(std::size_t blockBytes)
    : free_(room_), end_(room_ + kOwnRoom),
      blockBytes_(std::clamp<std::size_t>(blockBytes, kOwnRoom, kLargestBlock)) {}

ObjectArena::~ObjectArena() {
  for (Entry* entry = last_; entry != nullptr; entry = entry->previous) {
    entry->object->~NSObject();
  }
  while (blocks_ != nullptr) {
    Block* previous = blocks_->previous;
    ::operator delete(blocks_);
    blocks_ = previous;
  }
}

void* ObjectArena::allocate(std::size_t size) {
  // The size is rounded up so that the next entry is aligned too: with an alignment of 16, a
  // 20-byte object takes 32 bytes after its entry.
  std::size_t needed = sizeof(Entry) + (size + kAlignment - 1) / kAlignment * kAlignment;
  if (static_cast<std::size_t>(end_ - free_) < needed) {
    // What is left of the current room is given up. An object larger than a usual block gets a
    // block of its own size.
    std::size_t bytes = std::max(blockBytes_, needed);
    auto* block = static_cast<Block*>(::operator new(sizeof(Block) + bytes));
    block->previous = blocks_;
    blocks_ = block;
    free_ = reinterpret_cast<std::byte*>(block + 1);
    end_ = free_ + bytes;
    blockBytes_ = std::min(bytes * 2, kLargestBlock);
  }
  std::byte* entry = free_;
  free_ += needed;
  return entry + sizeof(Entry);
}

void ObjectArena::adopt(void* place, const NSObject* object) {
  last_ = new (static_cast<std::byte*>(place) - sizeof(Entry)) Entry{object, last_};
}
