/*
 * Decodes a binary property list into Foundation objects, starting from the trailer at its end.
 * The trailer gives the offset table, the table gives the place of each object, and the marker
 * byte there chooses how it is decoded; containers come back to the same lookup for their members.
 * Objects are kept by offset, so a repeated reference shares one object but is charged to the
 * budget again. The budget and the depth limit bound the work a small input can cause, and the
 * first failure ends the read.
 */
#include "BinaryPropertyListReader.h"

#include "NSArray.h"
#include "NSData.h"
#include "NSDate.h"
#include "NSDictionary.h"
#include "NSNumber.h"
#include "NSPropertyListSerialization.h"
#include "NSString.h"
#include "PropertyListText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kTrailerSize = 32;

PropertyListResult malformed() {
  return PropertyListResult::failure(PropertyListError::Malformed);
}

PropertyListResult tooLarge() {
  return PropertyListResult::failure(PropertyListError::TooLarge);
}

// Serves a single read: the sizes and the table position are set once by read(), and the other
// methods rely on them. It keeps a view and a reference, so the bytes and the budget must outlive
// it.
class Reader {
public:
  Reader(std::string_view bytes, PropertyListBudget& budget) : bytes_(bytes), budget_(budget) {}
  PropertyListResult read();

private:
  std::uint64_t bigEndian(std::size_t at, std::size_t size) const;
  double doubleAt(std::size_t at) const;
  bool offsetOf(std::uint64_t index, std::size_t* offset) const;
  // The element count of an object whose marker's low nibble is low; moves *pos past it.
  bool countOf(std::size_t* pos, unsigned low, std::uint64_t* count) const;
  // Whether count elements of size bytes each fit between pos and the offset table.
  bool fits(std::size_t pos, std::uint64_t count, std::size_t size) const;
  // The object of that index, made once; *height is how many containers deep it goes.
  PropertyListResult object(std::uint64_t index, int depth, int* height);
  PropertyListResult made(std::size_t pos, int depth, int* height);
  PropertyListResult container(unsigned marker, std::size_t pos, int depth, int* height);
  PropertyListResult integer(std::size_t pos, unsigned low);
  PropertyListResult real(std::size_t pos, unsigned low);
  PropertyListResult string(std::size_t pos, unsigned marker);
  // A leaf holding that many bytes, charged before it is made.
  template <class Make> PropertyListResult leaf(std::size_t bytes, Make make);

  // An object already read, by its offset, with what it was charged; no value yet while a
  // container is being read, so that a reference back into it is refused.
  struct Shared {
    Ref<NSObject> value;
    std::size_t objects = 0;
    std::size_t bytes = 0;
    int height = 0;
  };

  std::string_view bytes_;
  PropertyListBudget& budget_;
  std::size_t offsetSize_ = 0;
  std::size_t refSize_ = 0;
  std::uint64_t objectCount_ = 0;
  std::size_t tableOffset_ = 0;
  // The key is the offset, not the index, so two table entries that point to one place also share
  // the object.
  std::unordered_map<std::size_t, Shared> read_;
};

// Does no range check; callers must first prove the bytes are there. Sizes go up to 8, as more
// would push the leading bytes out.
std::uint64_t Reader::bigEndian(std::size_t at, std::size_t size) const {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < size; ++i) {
    v = (v << 8) | static_cast<unsigned char>(bytes_[at + i]);
  }
  return v;
}

double Reader::doubleAt(std::size_t at) const {
  std::uint64_t bits = bigEndian(at, 8);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool Reader::offsetOf(std::uint64_t index, std::size_t* offset) const {
  if (index >= objectCount_) {
    return false;
  }
  // The multiplication cannot overflow or leave the input, since read() has checked that the whole
  // table fits before the trailer.
  std::uint64_t v =
      bigEndian(tableOffset_ + static_cast<std::size_t>(index) * offsetSize_, offsetSize_);
  // Objects lie between the header and the table, so an accepted offset always has a marker byte
  // to read.
  if (v < kHeaderSize || v >= tableOffset_) {
    return false;
  }
  *offset = static_cast<std::size_t>(v);
  return true;
}

bool Reader::fits(std::size_t pos, std::uint64_t count, std::size_t size) const {
  // Dividing the room avoids the overflow that count * size could have with a count near 2^64. The
  // first test must come first, as the subtraction would wrap; size must not be 0.
  return pos <= tableOffset_ && count <= (tableOffset_ - pos) / size;
}

bool Reader::countOf(std::size_t* pos, unsigned low, std::uint64_t* count) const {
  if (low != 0xF) {
    *count = low;
    return true;
  }
  // A longer count follows as an integer object.
  if (!fits(*pos, 1, 1)) {
    return false;
  }
  unsigned marker = static_cast<unsigned char>(bytes_[*pos]);
  // The low nibble is the power of two of the size. An array marker 0xAF followed by 0x11 0x01
  // 0x00 has a two-byte count, 256.
  std::size_t size = std::size_t{1} << (marker & 0xF);
  if ((marker >> 4) != 0x1 || (marker & 0xF) > 3 || !fits(*pos + 1, 1, size)) {
    return false;
  }
  *count = bigEndian(*pos + 1, size);
  *pos += 1 + size;
  return true;
}

PropertyListResult Reader::read() {
  // The least input is 41 bytes: header, trailer and one byte for an object or the table, which
  // makes the subtraction below possible.
  if (bytes_.size() < kHeaderSize + kTrailerSize + 1 || bytes_.substr(0, 8) != "bplist00") {
    return malformed();
  }
  std::size_t trailer = bytes_.size() - kTrailerSize;
  offsetSize_ = static_cast<unsigned char>(bytes_[trailer + 6]);
  refSize_ = static_cast<unsigned char>(bytes_[trailer + 7]);
  objectCount_ = bigEndian(trailer + 8, 8);
  std::uint64_t top = bigEndian(trailer + 16, 8);
  std::uint64_t table = bigEndian(trailer + 24, 8);
  // The order of these tests matters: offsetSize_ is known not to be 0 before the division, and
  // table not to pass trailer before the subtraction. A table at 9 or later leaves at least one
  // byte for an object.
  if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8 || objectCount_ == 0 ||
      top >= objectCount_ || table < kHeaderSize + 1 || table > trailer ||
      objectCount_ > (trailer - table) / offsetSize_) {
    return malformed();
  }
  // Checked apart from the tests above so that a well-formed but huge table reports TooLarge,
  // before any object is made.
  if (objectCount_ > NSPropertyListSerialization::kMaximumObjects) {
    return tooLarge();
  }
  tableOffset_ = static_cast<std::size_t>(table);
  int height = 0;
  return object(top, 0, &height);
}

PropertyListResult Reader::object(std::uint64_t index, int depth, int* height) {
  std::size_t pos;
  if (!offsetOf(index, &pos)) {
    return malformed();
  }
  // The entry goes in before the object is read, so its empty value marks a read in progress. An
  // array that refers to itself finds that mark instead of recursing without end.
  auto [found, fresh] = read_.try_emplace(pos);
  Shared* shared = &found->second; // stays where it is while the table grows
  if (!fresh) {
    if (shared->value == nullptr) {
      return malformed(); // a container inside itself
    }
    // The object may have been read first at a shallower place. With height 3 at depth d its
    // deepest container lies at d + 2, which must pass the same limit container() applies. Leaves
    // have height 0 and need no test.
    if (shared->height > 0 &&
        depth + shared->height - 1 >= NSPropertyListSerialization::kMaximumDepth) {
      return PropertyListResult::failure(PropertyListError::TooDeep);
    }
    // As much as a copy would count, though the copy is never made.
    if (!budget_.charge(shared->objects, shared->bytes)) {
      return tooLarge();
    }
    *height = shared->height;
    return PropertyListResult::success(shared->value);
  }
  // The budget only grows, so the difference afterwards is the cost of this object with everything
  // below it, shared members counted each time.
  std::size_t objects = budget_.objects(), bytes = budget_.bytes();
  *height = 0;
  PropertyListResult result = made(pos, depth, height);
  if (result.ok()) {
    *shared = {result.value(), budget_.objects() - objects, budget_.bytes() - bytes, *height};
  }
  return result;
}

PropertyListResult Reader::made(std::size_t pos, int depth, int* height) {
  unsigned marker = static_cast<unsigned char>(bytes_[pos]);
  unsigned low = marker & 0xF;
  ++pos;
  switch (marker >> 4) {
  case 0x0:
    // Of the single-byte markers only false, 0x08, and true, 0x09, have a property-list value;
    // null and fill bytes are refused.
    if (marker == 0x08 || marker == 0x09) {
      return leaf(0, [&] { return NSNumber::numberWithBool(marker == 0x09); });
    }
    return malformed();
  case 0x1:
    return integer(pos, low);
  case 0x2:
    return real(pos, low);
  case 0x3:
    // A date is an eight-byte real, so no other size is accepted.
    if (marker != 0x33 || !fits(pos, 1, 8)) {
      return malformed();
    }
    return leaf(0, [&] { return NSDate::dateWithTimeIntervalSinceReferenceDate(doubleAt(pos)); });
  case 0x4: {
    std::uint64_t length;
    if (!countOf(&pos, low, &length) || !fits(pos, length, 1)) {
      return malformed();
    }
    auto n = static_cast<std::size_t>(length);
    return leaf(n, [&] { return NSData::dataWithBytes(bytes_.substr(pos, n)); });
  }
  case 0x5:
  case 0x6:
    return string(pos, marker);
  case 0xA:
  case 0xD:
    return container(marker, pos, depth, height);
  default:
    return malformed(); // UIDs, sets and unknown markers are not property-list values
  }
}

// The maker is a callback so that nothing is built once the budget refuses the charge.
template <class Make> PropertyListResult Reader::leaf(std::size_t bytes, Make make) {
  if (!budget_.charge(1, bytes)) {
    return tooLarge();
  }
  return PropertyListResult::success(make());
}

PropertyListResult Reader::container(unsigned marker, std::size_t pos, int depth, int* height) {
  // This also bounds the recursion through object() and made(), and so the stack a deeply nested
  // input can use.
  if (depth >= NSPropertyListSerialization::kMaximumDepth) {
    return PropertyListResult::failure(PropertyListError::TooDeep);
  }
  std::uint64_t count;
  bool dictionary = (marker >> 4) == 0xD;
  // A dictionary stores two references per entry, so its room is tested for twice as many. Passing
  // this test keeps ref() within the bytes before the table.
  if (!countOf(&pos, marker & 0xF, &count) || !fits(pos, count, refSize_ * (dictionary ? 2 : 1))) {
    return malformed();
  }
  // Charges the container alone; its members charge themselves as they are read.
  if (!budget_.charge(1, 0)) {
    return tooLarge();
  }
  auto ref = [&](std::uint64_t i) {
    return bigEndian(pos + static_cast<std::size_t>(i) * refSize_, refSize_);
  };
  // Every failure ends the read, so a member that fails is returned as it is.
  int below = 0;
  auto member = [&](std::uint64_t i) {
    int h = 0;
    PropertyListResult result = object(ref(i), depth + 1, &h);
    // Keeps the greatest height among the members. An empty container, or one of leaves, leaves 0
    // here and gets height 1.
    below = std::max(below, h);
    return result;
  };
  PropertyListResult result = malformed();
  if (dictionary) {
    NSDictionary::Entries entries;
    for (std::uint64_t i = 0; i < count; ++i) {
      PropertyListResult key = member(i);
      if (!key.ok()) {
        return key;
      }
      Ref<NSString> name = ref_cast<NSString>(key.value());
      if (name == nullptr) {
        return malformed(); // keys are strings
      }
      // All key references come first and the values follow in the same order: with three entries,
      // key 0 belongs to reference 3.
      PropertyListResult value = member(count + i);
      if (!value.ok()) {
        return value;
      }
      // When a key appears twice, the later value replaces the earlier one.
      entries.insert_or_assign(name->string(), std::move(value).value());
    }
    result = PropertyListResult::success(std::make_shared<NSDictionary>(std::move(entries)));
  } else {
    NSArray::Objects objects;
    for (std::uint64_t i = 0; i < count; ++i) {
      PropertyListResult value = member(i);
      if (!value.ok()) {
        return value;
      }
      objects.push_back(std::move(value).value());
    }
    result = PropertyListResult::success(NSArray::arrayWithObjects(std::move(objects)));
  }
  *height = below + 1;
  return result;
}

PropertyListResult Reader::integer(std::size_t pos, unsigned low) {
  // Accepts lengths of 1, 2, 4, 8 and 16 bytes, the powers of two from 0 to 4.
  if (low > 4 || !fits(pos, 1, std::size_t{1} << low)) {
    return malformed();
  }
  // Eight bytes are signed; fewer are unsigned and so fit a signed value.
  std::uint64_t v = bigEndian(low == 4 ? pos + 8 : pos, std::size_t{1} << std::min(low, 3u));
  bool isUnsigned = false;
  if (low == 4) {
    // Sixteen bytes are signed too, and hold what eight cannot: 2^63 to 2^64 - 1 (kept as
    // unsigned); a value that 64 bits do not hold at all is refused.
    std::uint64_t high = bigEndian(pos, 8);
    bool top = (v >> 63) != 0;
    // The upper half may only extend the lower. All zeros give 0 to 2^64 - 1; all ones need the
    // top bit of v set, or the number would lie below -2^63. Anything else does not fit.
    if (high != 0 && !(high == UINT64_MAX && top)) {
      return malformed();
    }
    // Zeros above a set top bit mean 2^63 or more, which a signed number would show as negative.
    isUnsigned = high == 0 && top;
  }
  return leaf(0, [&] {
    return isUnsigned ? NSNumber::numberWithUnsignedLongLong(v)
                      : NSNumber::numberWithLongLong(static_cast<long long>(v));
  });
}

PropertyListResult Reader::real(std::size_t pos, unsigned low) {
  if ((low != 2 && low != 3) || !fits(pos, 1, std::size_t{1} << low)) {
    return malformed();
  }
  // A four-byte real is widened to double, which holds each float value exactly.
  double value;
  if (low == 2) {
    auto bits = static_cast<std::uint32_t>(bigEndian(pos, 4));
    float f;
    std::memcpy(&f, &bits, sizeof f);
    value = f;
  } else {
    value = doubleAt(pos);
  }
  return leaf(0, [&] { return NSNumber::numberWithDouble(value); });
}

PropertyListResult Reader::string(std::size_t pos, unsigned marker) {
  std::uint64_t length;
  // The length counts 16-bit units in this form, not bytes or characters, so the text takes 2 * n
  // bytes.
  bool wide = (marker >> 4) == 0x6;
  if (!countOf(&pos, marker & 0xF, &length) || !fits(pos, length, wide ? 2 : 1)) {
    return malformed();
  }
  std::string text;
  auto n = static_cast<std::size_t>(length);
  if (!wide) {
    // Bytes past 0x7F stand for the Latin-1 characters.
    for (std::size_t i = 0; i < n; ++i) {
      // Each byte past 0x7F becomes two in UTF-8, so the charge below uses the size of the
      // converted text, not the stored length.
      PropertyListText::appendUTF8(&text, static_cast<unsigned char>(bytes_[pos + i]));
    }
    return leaf(text.size(), [&] { return NSString::stringWithUTF8String(text); });
  }
  text = PropertyListText::utf8FromUTF16(bytes_.substr(pos, 2 * n), true);
  return leaf(text.size(), [&] { return NSString::stringWithUTF8String(text); });
}

} // namespace

// Makes a new Reader for each call, so no objects are shared between reads, while the caller's
// budget carries on with what was charged before.
PropertyListResult BinaryPropertyListReader::read(std::string_view bytes,
                                                  PropertyListBudget& budget) {
  return Reader(bytes, budget).read();
}
