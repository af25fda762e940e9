/*
 * Sets one read's byte limit: a fixed minimum plus a multiple of the input's length.
 */
#include "PropertyListBudget.h"

#include "NSPropertyListSerialization.h"

PropertyListBudget::PropertyListBudget(std::size_t inputBytes)
    : byteLimit_(NSPropertyListSerialization::kMinimumByteBudget +
                 NSPropertyListSerialization::kBytesPerInputByte * inputBytes) {}
