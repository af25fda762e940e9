#include "NSData.h"

#include "DeviceRoot.h"
#include "NSString.h"

#include <fmt/format.h>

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
  return path != nullptr && this != &nil() &&
         DeviceRoot::writeFileAtomically(path->string(), bytes());
}

const NSData& NSData::nil() {
  static const NSData* instance = new NSData("");
  return *instance;
}

std::string NSData::descriptionText() const {
  std::string out = "<";
  std::string_view bytes = this->bytes();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0 && i % 4 == 0) {
      out += ' ';
    }
    out += fmt::format("{:02x}", static_cast<unsigned char>(bytes[i]));
  }
  return out + ">";
}

bool NSData::isEqual(const NSObject* other) const {
  const auto* d = dynamic_cast<const NSData*>(other);
  return d != nullptr && d->bytes() == bytes();
}
