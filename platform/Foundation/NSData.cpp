#include "NSData.h"

#include "DeviceRoot.h"
#include "NSString.h"

#include <fmt/format.h>

OBJC_CLASS_IMPLEMENTATION(NSData, NSObject)

Ref<NSData> NSData::dataWithBytes(std::string_view bytes) {
  return std::make_shared<NSData>(std::string(bytes));
}

Ref<NSData> NSData::dataWithContentsOfFile(const Ref<NSString>& path) {
  std::string bytes;
  if (path == nullptr || !DeviceRoot::readFile(path->string(), kMaximumFileSize, &bytes)) {
    return nullptr;
  }
  return std::make_shared<NSData>(std::move(bytes));
}

// Written atomically either way, so that no reader ever sees a part of the file.
bool NSData::writeToFileAtomically(const Ref<NSString>& path, bool) const {
  return path != nullptr && this != &nil() &&
         DeviceRoot::writeFileAtomically(path->string(), bytes_);
}

const NSData& NSData::nil() {
  static const NSData* instance = new NSData("");
  return *instance;
}

std::string NSData::descriptionText() const {
  std::string out = "<";
  for (std::size_t i = 0; i < bytes_.size(); ++i) {
    if (i > 0 && i % 4 == 0) {
      out += ' ';
    }
    out += fmt::format("{:02x}", static_cast<unsigned char>(bytes_[i]));
  }
  return out + ">";
}

bool NSData::isEqual(const NSObject* other) const {
  const auto* d = dynamic_cast<const NSData*>(other);
  return d != nullptr && d->bytes_ == bytes_;
}
