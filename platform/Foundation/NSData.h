// Immutable bytes.
#pragma once

#include "ByteBuffer.h"
#include "objc/NSObject.h"

#include <cstdint>
#include <string>
#include <string_view>

class NSString;

class NSData : public NSObject {
  OBJC_CLASS_INTERFACE(NSData)

public:
  explicit NSData(std::string_view bytes) : bytes_(bytes) {}
  // Takes over the block without copying; a ByteBuffer can only be moved, so the caller gives its
  // own up.
  explicit NSData(ByteBuffer bytes) : bytes_(std::move(bytes)) {}

  static Ref<NSData> dataWithBytes(std::string_view bytes);
  // The file's bytes, or nothing when it is missing, unreadable or over the size limit.
  static Ref<NSData> dataWithContentsOfFile(const Ref<NSString>& path);
  // 256 MiB (268435456 bytes); a file of exactly this size is still read.
  static constexpr std::size_t kMaximumFileSize = 256u << 20;

  // A view into this object's block, valid only while the object lives.
  std::string_view bytes() const { return bytes_.view(); }
  std::size_t length() const { return bytes_.size(); }
  bool writeToFileAtomically(const Ref<NSString>& path, bool atomically) const;

  std::string descriptionText() const override;
  bool isEqual(const NSObject* other) const override;

  static const NSData& nil();

private:
  ByteBuffer bytes_;
};
