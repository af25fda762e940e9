// Objects made together and freed together: the values of one property list that is read sit
// in the arena's own room and a few blocks rather than in an allocation each. A reference to
// any of them keeps them all, so objects in it hold no references to each other (one would keep
// the arena forever).
#pragma once

#include "objc/NSObject.h"

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

class ObjectArena {
public:
  // Blocks after the arena's own room hold about that many bytes of objects, then more.
  explicit ObjectArena(std::size_t blockBytes);
  ~ObjectArena();
  ObjectArena(const ObjectArena&) = delete;
  ObjectArena& operator=(const ObjectArena&) = delete;

  // A T made in the arena; the reference shares the arena's count.
  template <class T, class... A>
  static Ref<T> make(const std::shared_ptr<ObjectArena>& arena, A&&... args) {
    static_assert(alignof(T) <= kAlignment);
    void* place = arena->allocate(sizeof(T));
    T* object = new (place) T(std::forward<A>(args)...);
    arena->adopt(place, object);
    return std::shared_ptr<const T>(arena, object);
  }

private:
  static constexpr std::size_t kAlignment = alignof(std::max_align_t);
  // Room for the values of a small property list (a theme's description) without a block.
  static constexpr std::size_t kOwnRoom = 768;
  struct Block;
  struct Entry;

  // Room for an object, after room for its entry.
  void* allocate(std::size_t size);
  // Enters the object made at place, to be destroyed with the arena.
  void adopt(void* place, const NSObject* object);

  std::byte* free_;
  std::byte* end_;
  Block* blocks_ = nullptr;
  Entry* last_ = nullptr;
  std::size_t blockBytes_;
  alignas(kAlignment) std::byte room_[kOwnRoom];
};
