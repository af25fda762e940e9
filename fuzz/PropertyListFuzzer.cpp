// Property-list reading (XML, binary, OpenStep) over arbitrary bytes: no crash, no hang, bounded
// memory, and what reads writes out as XML that reads back equal.
#include "FuzzCheck.h"

#include "Foundation/NSPropertyListSerialization.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  PropertyListResult result = NSPropertyListSerialization::propertyListWithData(bytes);
  if (!result.ok()) {
    FUZZ_CHECK(result.value() == nullptr, "a failed read gives no object");
    return 0;
  }
  const Ref<NSObject>& value = result.value();
  FUZZ_CHECK(value != nullptr, "a successful read gives an object");
  // The lenient readings every object answers.
  (void)value->descriptionText();
  (void)value->floatValue();
  (void)value->boolValue();
  (void)value->intValue();

  std::optional<std::string> xml = NSPropertyListSerialization::dataWithPropertyList(value);
  if (!xml) {
    return 0;
  }
  PropertyListResult again = NSPropertyListSerialization::propertyListWithData(*xml);
  FUZZ_CHECK(again.ok(), "the XML written for a value reads back");
  FUZZ_CHECK(again.value()->isEqual(value.get()), "the value read back equals the one written");
  return 0;
}
