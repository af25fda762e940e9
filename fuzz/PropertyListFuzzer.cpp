// Property-list reading (XML, binary, OpenStep) over arbitrary bytes: no crash, no hang, bounded
// memory, what reads writes out as XML that reads back equal, and the plain XML reader gives
// only what pugixml's reader gives.
#include "FuzzCheck.h"

#include "Foundation/NSArray.h"
#include "Foundation/NSDate.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSNumber.h"
#include "Foundation/NSPropertyListSerialization.h"
#include "Foundation/PlainXMLPropertyListReader.h"
#include "Foundation/XMLPropertyListReader.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Equal as far as the XML form can tell: a date there holds whole seconds, and a real that is
// not a number is one whatever its bits.
bool sameValue(const Ref<NSObject>& a, const Ref<NSObject>& b) {
  if (auto x = ref_cast<NSNumber>(a), y = ref_cast<NSNumber>(b);
      x && y && x->isReal() && y->isReal() && std::isnan(x->doubleValue()) &&
      std::isnan(y->doubleValue())) {
    return true;
  }
  if (auto x = ref_cast<NSDate>(a), y = ref_cast<NSDate>(b); x && y) {
    return std::fabs(x->timeIntervalSinceReferenceDate() - y->timeIntervalSinceReferenceDate()) <=
           1.0;
  }
  if (auto x = ref_cast<NSArray>(a), y = ref_cast<NSArray>(b); x && y) {
    if (x->count() != y->count()) {
      return false;
    }
    for (std::size_t i = 0; i < x->count(); ++i) {
      if (!sameValue(x->objectAtIndex(i), y->objectAtIndex(i))) {
        return false;
      }
    }
    return true;
  }
  if (auto x = ref_cast<NSDictionary>(a), y = ref_cast<NSDictionary>(b); x && y) {
    if (x->count() != y->count()) {
      return false;
    }
    for (auto i = x->entries().begin(), j = y->entries().begin(); i != x->entries().end();
         ++i, ++j) {
      if (i->first != j->first || !sameValue(i->second, j->second)) {
        return false;
      }
    }
    return true;
  }
  return a != nullptr && a->isEqual(b.get());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  PropertyListBudget plainBudget(size), generalBudget(size);
  if (std::optional<PropertyListResult> plain =
          PlainXMLPropertyListReader::read(bytes, plainBudget)) {
    PropertyListResult general = XMLPropertyListReader::readWithDOM(bytes, generalBudget);
    FUZZ_CHECK(general.ok() && sameValue(plain->value(), general.value()),
               "the plain XML reader gives what pugixml's gives");
  }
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
  FUZZ_CHECK(sameValue(value, again.value()), "the value read back equals the one written");
  return 0;
}
