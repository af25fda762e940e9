/*
 * Holds one reading to an object limit and to a byte limit that grows with the input.
 */
#include "PropertyListBudget.h"

#include "NSPropertyListSerialization.h"

PropertyListBudget::PropertyListBudget(std::size_t inputBytes)
    : byteLimit_(NSPropertyListSerialization::kMinimumByteBudget +
                 NSPropertyListSerialization::kBytesPerInputByte * inputBytes) {}

bool PropertyListBudget::charge(std::size_t objects, std::size_t bytes) {
  // Comparing with what is left, instead of adding first, keeps a huge charge from wrapping round
  // and passing.
  if (objects > NSPropertyListSerialization::kMaximumObjects - objects_ ||
      bytes > byteLimit_ - bytes_) {
    return false;
  }
  objects_ += objects;
  bytes_ += bytes;
  return true;
}
