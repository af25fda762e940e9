/*
 * Turns a property-list object into XML bytes held in a standard string, independent of the device
 * object.
 */
#include "NSPropertyListSerialization.h"

#include "NSData.h"

std::optional<std::string>
NSPropertyListSerialization::dataWithPropertyList(const Ref<NSObject>& plist) {
  static auto cls = reinterpret_cast<Class>(objc_getClass("NSPropertyListSerialization"));
  static SEL selector = sel_registerName("dataWithPropertyList:format:options:error:");
  constexpr NSUInteger kXMLFormat = 100;
  // Options is spelled as NSUInteger because a plain 0 would put an int in the function type that
  // send builds.
  auto data = Ref<NSData>::retained(objc::send<id>(cls, selector, plist.get(), kXMLFormat,
                                                   NSUInteger{0}, static_cast<id*>(nullptr)));
  if (data == nullptr) {
    return std::nullopt;
  }
  // The bytes are copied here, before data releases its reference on return.
  return std::string(static_cast<const char*>(data->bytes()), data->length());
}
