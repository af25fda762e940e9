#include "NSData.h"

#include <fmt/format.h>

OBJC_CLASS_IMPLEMENTATION(NSData, NSObject)

Ref<NSData> NSData::dataWithBytes(std::string_view bytes) {
  return std::make_shared<NSData>(std::string(bytes));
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
