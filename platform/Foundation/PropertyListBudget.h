// What one read of a property list may build. Objects and the bytes of text and data they hold
// are counted as if every shared object were copied wherever it is referred to, so a file that
// refers to one large object many times is refused before it is built, and a value that reads is
// never more than a small multiple of its file to hold, write or walk.
// Private to Foundation: the readers charge it as they make objects.
#pragma once

#include "NSPropertyListSerialization.h"

#include <cstddef>

class PropertyListBudget {
public:
  explicit PropertyListBudget(std::size_t inputBytes);

  // Counts that many more objects holding that many more bytes; false when that goes past a
  // limit, and then nothing is counted. Inline: a reader charges every value it makes.
  bool charge(std::size_t objects, std::size_t bytes) {
    if (objects > NSPropertyListSerialization::kMaximumObjects - objects_ ||
        bytes > byteLimit_ - bytes_) {
      return false;
    }
    objects_ += objects;
    bytes_ += bytes;
    return true;
  }

  // Forgets what was charged, for a second reading of the same bytes.
  void restart() { objects_ = bytes_ = 0; }

  std::size_t objects() const { return objects_; }
  std::size_t bytes() const { return bytes_; }
  std::size_t byteLimit() const { return byteLimit_; }

private:
  std::size_t objects_ = 0;
  std::size_t bytes_ = 0;
  std::size_t byteLimit_;
};
