/*
 * Holds bytes copied from memory or read whole from a device file, and writes them back through
 * DeviceRoot, which resolves the path and replaces the file.
 */
#include "NSData.h"

#include "DeviceRoot.h"
#include "NSDescription.h"
#include "NSString.h"

OBJC_CLASS_IMPLEMENTATION(NSData, NSObject)

Ref<NSData> NSData::dataWithBytes(std::string_view bytes) {
  return std::make_shared<NSData>(bytes);
}

Ref<NSData> NSData::dataWithContentsOfFile(const Ref<NSString>& path) {
  ByteBuffer bytes;
  if (path == nullptr || !DeviceRoot::readFile(path->string(), kMaximumFileSize, &bytes)) {
    return nullptr;
  }
  return std::make_shared<NSData>(std::move(bytes));
}

// Written atomically either way, so that no reader ever sees a part of the file.
bool NSData::writeToFileAtomically(const Ref<NSString>& path, bool) const {
  // The nil instance is refused: its empty contents would otherwise replace an existing file.
  return path != nullptr && this != &nil() &&
         DeviceRoot::writeFileAtomically(path->string(), bytes());
}

const NSData& NSData::nil() {
  static const NSData* instance = new NSData("");
  return *instance;
}

std::string NSData::descriptionText() const {
  return NSDescription::of(*this);
}

bool NSData::isEqual(const NSObject* other) const {
  const auto* d = dynamic_cast<const NSData*>(other);
  // A null or an object of another class fails the cast and so is unequal.
  return d != nullptr && d->bytes() == bytes();
}
