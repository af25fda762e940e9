// Property lists: reads the XML, binary (bplist00) and OpenStep text forms, writes the XML form.
#pragma once

#include "PropertyListResult.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class NSString;

class NSPropertyListSerialization {
public:
  // Bounds on what a reader accepts, so that no file can exhaust the stack or memory.
  static constexpr std::size_t kMaximumFileSize = 4u << 20;
  static constexpr int kMaximumDepth = 512;
  static constexpr std::size_t kMaximumObjects = 1u << 18;
  // The text and data a read may hold, counting a shared object once per reference: so many
  // bytes for each byte read, and a little more for small files.
  static constexpr std::size_t kBytesPerInputByte = 16;
  static constexpr std::size_t kMinimumByteBudget = 64u << 10;

  // The format is told by the first bytes.
  static PropertyListResult propertyListWithData(std::string_view bytes);
  static PropertyListResult propertyListWithContentsOfFile(const Ref<NSString>& path);

  // The platform's XML form; nothing when an object is not a property-list value (or nil), a
  // string holds a control character XML cannot hold or is not UTF-8, containers are nested
  // beyond kMaximumDepth, or the XML is larger than kMaximumFileSize (it could not be read).
  static std::optional<std::string> dataWithPropertyList(const Ref<NSObject>& plist);
};
