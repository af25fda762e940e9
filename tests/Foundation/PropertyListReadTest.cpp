/*
 * Checks reading property lists as XML, binary and old-style text, both for the values they give
 * and for the error when they are refused. Helper functions build the input bytes, the binary ones
 * by hand down to the trailer, and sampleDictionary states what the three fixture files hold. The
 * bytes then mostly go through propertyListWithData, whose result holds either a value, compared
 * with isEqual, or an error. Some tests also go through files on the test device, and one calls
 * the binary reader directly in order to look at its budget afterwards.
 */
#include "Foundation/BinaryPropertyListReader.h"
#include "Foundation/NSArray.h"
#include "Foundation/NSData.h"
#include "Foundation/NSDate.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSNumber.h"
#include "Foundation/NSPropertyListSerialization.h"
#include "Foundation/NSString.h"
#include "support/TestDevice.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Kind = NSNumber::Kind;
constexpr PropertyListError kMalformed = PropertyListError::Malformed;
constexpr PropertyListError kTooDeep = PropertyListError::TooDeep;
constexpr PropertyListError kTooLarge = PropertyListError::TooLarge;

// Has no default case, so a compiler that warns about unhandled enumerators points here when an
// error is added. The "?" is for a value outside the enumeration.
const char* errorName(PropertyListError e) {
  switch (e) {
  case PropertyListError::None:
    return "None";
  case PropertyListError::Missing:
    return "Missing";
  case PropertyListError::Malformed:
    return "Malformed";
  case PropertyListError::TooDeep:
    return "TooDeep";
  case PropertyListError::TooLarge:
    return "TooLarge";
  }
  return "?";
}

// The fixtures lie in the source tree, not on the test device, so they are read by host path, and
// the build has to define VANTREL_SOURCE_DIR.
std::string fixture(const std::string& name) {
  return TestDevice::readHostFile(std::string(VANTREL_SOURCE_DIR) + "/tests/Foundation/fixtures/" +
                                  name);
}

Ref<NSObject> str(const char* s) {
  return NSString::stringWithUTF8String(s);
}
Ref<NSObject> dict(NSDictionary::Entries entries) {
  return std::make_shared<NSDictionary>(std::move(entries));
}
Ref<NSObject> list(NSArray::Objects objects) {
  return NSArray::arrayWithObjects(std::move(objects));
}

// What make_fixtures.py writes.
Ref<NSObject> sampleDictionary() {
  std::string data;
  // Takes 0, 5, 10 and so on up to 255, which is 52 bytes and includes both NUL and 0xFF.
  for (int i = 0; i < 256; i += 5) {
    data += static_cast<char>(i);
  }
  // These values and the fixture files have to change together. 2^40 does not fit 32 bits, and one
  // third has no finite decimal form, so the text formats need enough digits to give back the same
  // double. The date counts seconds from the start of 2001 in UTC: 4473 days of 86400 seconds, and
  // 45015 more for 12:30:15.
  return dict({
      {"Name", str("Aqua Shine")},
      {"Unicode", str("Grüße, 日本語 😀")},
      {"Escapes", str("a & b < c > d \"quoted\" \\ back")},
      {"EmptyString", str("")},
      {"Integer", NSNumber::numberWithInt(42)},
      {"Negative", NSNumber::numberWithInt(-7)},
      {"Large", NSNumber::numberWithLongLong(1LL << 40)},
      {"Real", NSNumber::numberWithDouble(0.25)},
      {"Third", NSNumber::numberWithDouble(1.0 / 3.0)},
      {"True", NSNumber::numberWithBool(true)},
      {"False", NSNumber::numberWithBool(false)},
      {"Data", NSData::dataWithBytes(data)},
      // 2013-04-01 12:30:15 UTC
      {"Date", NSDate::dateWithTimeIntervalSinceReferenceDate(386512215.0)},
      {"Nested",
       dict({{"Colors", list({NSNumber::numberWithDouble(0.0), NSNumber::numberWithDouble(0.5),
                              NSNumber::numberWithDouble(1.0)})},
             {"Empty", dict({})},
             {"EmptyList", list({})},
             {"Deeper", dict({{"Level", NSNumber::numberWithInt(3)},
                              {"Flag", NSNumber::numberWithBool(true)}})}})},
      {"List", list({str("one"), NSNumber::numberWithInt(2), NSNumber::numberWithDouble(3.5),
                     NSNumber::numberWithBool(false), dict({{"k", str("v")}}), list({str("x")})})},
  });
}

Kind kindAt(const Ref<NSObject>& root, const char* key) {
  return ref_cast<NSNumber>(ref_cast<NSDictionary>(root)->objectForKey(key))->kind();
}

// A property list of one dictionary holding containers nested depth deep.
std::string nestedXML(int depth) {
  // The dictionary around the arrays is a level of its own, so the whole is depth + 1 levels deep.
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += "<array>";
    close += "</array>";
  }
  return "<?xml version=\"1.0\"?><plist><dict><key>a</key>" + open + close + "</dict></plist>";
}

// A depth of 2 gives "{ a = (()); }", three levels with the dictionary.
std::string nestedOpenStep(int depth) {
  return "{ a = " + std::string(static_cast<std::size_t>(depth), '(') +
         std::string(static_cast<std::size_t>(depth), ')') + "; }";
}

// Binary: object 0 is the root dictionary {"a": object 2}, object 1 the key, and objects 2 to
// depth+1 arrays each holding the next, the last one empty.
std::string nestedBinary(int depth) {
  // The dictionary, its key and the arrays: a depth of 3 makes 5 objects, numbered 0 to 4.
  const std::uint64_t count = static_cast<std::uint64_t>(depth) + 2;
  // A reference has to hold the highest object number. A depth of 3 needs 1 byte, 300 makes 302
  // objects and needs 2, and 100000 needs 4. The trailer states the same size, and a reader would
  // misread each reference if the two differed.
  const unsigned ref = count > 0xFFFF ? 4 : count > 0xFF ? 2 : 1;
  // Appends the low bytes of v, highest first, as the format wants: 0x0102 in two bytes becomes 01
  // 02.
  auto be = [](std::string* out, std::uint64_t v, unsigned size) {
    for (unsigned i = size; i-- > 0;) {
      *out += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
  };
  std::string body = "bplist00";
  std::vector<std::uint64_t> offsets;
  offsets.push_back(body.size());
  // A dictionary of one pair. Its key references come before its value references, so 1 is the key
  // and 2 the value.
  body += '\xD1';
  be(&body, 1, ref);
  be(&body, 2, ref);
  offsets.push_back(body.size());
  // An ASCII string of length 1. The literal is split because a hex escape takes in all hex digits
  // that follow, and "a" is one.
  body += "\x51"
          "a";
  // For a depth of 3, object 2 holds 3, object 3 holds 4, and object 4 is the empty array that
  // ends the chain.
  for (std::uint64_t i = 2; i < count; ++i) {
    offsets.push_back(body.size());
    if (i + 1 < count) {
      body += '\xA1';
      be(&body, i + 1, ref);
    } else {
      body += '\xA0';
    }
  }
  // The offset table starts right behind the last object, and its entries are 4 bytes wide, as the
  // trailer says below.
  std::uint64_t table = body.size();
  for (std::uint64_t o : offsets) {
    be(&body, o, 4);
  }
  // The trailer is 32 bytes: six zeros here, the size of an offset, the size of a reference, then
  // the object count, the top object and the place of the offset table in 8 bytes each.
  body += std::string(6, '\0');
  body += static_cast<char>(4);
  body += static_cast<char>(ref);
  be(&body, count, 8);
  be(&body, 0, 8);
  be(&body, table, 8);
  return body;
}

// A binary array of n references to one shared object.
std::string wideBinary(std::uint64_t n) {
  std::string body = "bplist00";
  // The low nibble F says that the count does not fit there and follows as an integer object.
  body += '\xAF';
  body += '\x12'; // the count as a four-byte integer
  for (int i = 3; i >= 0; --i) {
    body += static_cast<char>((n >> (8 * i)) & 0xFF);
  }
  // One byte for each reference, all to object 1, so the file grows by a single byte per member.
  body += std::string(n, '\x01');
  std::size_t object1 = body.size();
  body += '\x09';
  std::size_t table = body.size();
  // Object 0 starts right behind the 8-byte header. With n = 1000, the marker and count take 6
  // bytes and the references 1000, which puts object 1 at 1014.
  for (std::size_t o : {std::size_t{8}, object1}) {
    for (int i = 3; i >= 0; --i) {
      body += static_cast<char>((o >> (8 * i)) & 0xFF);
    }
  }
  body += std::string(6, '\0') + '\x04' + '\x01';
  // Two objects, top object 0, and where the offset table starts.
  for (std::uint64_t v : {std::uint64_t{2}, std::uint64_t{0}, std::uint64_t{table}}) {
    for (int i = 7; i >= 0; --i) {
      body += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
  }
  return body;
}

// Bytes of v above the given size are dropped, so the caller has to choose a size that holds the
// value.
void bigEndian(std::string* out, std::uint64_t v, unsigned size) {
  for (unsigned i = size; i-- > 0;) {
    *out += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
}

// A binary property list of these objects (object 0 the top), with references of refSize bytes.
std::string binaryOf(const std::vector<std::string>& objects, unsigned refSize) {
  // An object's place in the vector is the number by which others refer to it. The references
  // inside the objects are already written by the caller and have to be refSize bytes wide, since
  // here the size only goes into the trailer. Offsets are recorded before each object is added,
  // counting the 8 bytes of the header.
  std::string body = "bplist00";
  std::vector<std::uint64_t> offsets;
  for (const std::string& object : objects) {
    offsets.push_back(body.size());
    body += object;
  }
  std::uint64_t table = body.size();
  for (std::uint64_t o : offsets) {
    bigEndian(&body, o, 4);
  }
  body += std::string(6, '\0') + '\x04' + static_cast<char>(refSize);
  bigEndian(&body, objects.size(), 8);
  bigEndian(&body, 0, 8);
  bigEndian(&body, table, 8);
  return body;
}

// The marker of a binary object of that kind (high nibble) and count, the count following as an
// integer when it does not fit the low nibble.
std::string markerOf(unsigned kind, std::uint64_t count) {
  std::string out;
  // The limit is 15 and not 16 because the nibble F is the sign for a count that follows. Kind 5
  // with count 3 gives the single byte 0x53.
  if (count < 15) {
    out += static_cast<char>(kind << 4 | count);
  } else {
    out += static_cast<char>(kind << 4 | 0xF);
    // Marks an integer of 2^3 = 8 bytes. Kind 4 with a count of 10000 becomes 4F 13 and eight
    // bytes that end in 27 10.
    out += '\x13';
    bigEndian(&out, count, 8);
  }
  return out;
}

// A binary array of n references to one object.
std::string sharingBinary(std::uint64_t n, const std::string& object) {
  // The array is object 0 and the shared object is number 1, so each reference is the byte 01.
  return binaryOf({markerOf(0xA, n) + std::string(n, '\x01'), object}, 1);
}

std::string repeated(const std::string& piece, std::size_t n) {
  std::string out;
  out.reserve(piece.size() * n);
  for (std::size_t i = 0; i < n; ++i) {
    out += piece;
  }
  return out;
}

} // namespace

TEST(PropertyListRead, TheThreeFormatsReadTheSameValues) {
  const Ref<NSObject> expected = sampleDictionary();
  for (const char* name : {"sample.xml.plist", "sample.binary.plist", "sample.openstep.plist"}) {
    PropertyListResult result = NSPropertyListSerialization::propertyListWithData(fixture(name));
    // Stops the test here on a failure, because the checks below read the value.
    ASSERT_TRUE(result.ok()) << name << ": " << errorName(result.error());
    EXPECT_TRUE(result.value()->isEqual(expected.get()))
        << name << ":\n"
        << result.value()->descriptionText() << "\nexpected:\n"
        << expected->descriptionText();
    // Asked apart from equality, so the kind is pinned whatever isEqual makes of a boolean beside
    // the number 1.
    EXPECT_EQ(kindAt(result.value(), "Real"), Kind::Double) << name;
    EXPECT_EQ(kindAt(result.value(), "Integer"), Kind::Integer) << name;
    EXPECT_EQ(kindAt(result.value(), "True"), Kind::Boolean) << name;
    EXPECT_EQ(kindAt(result.value(), "False"), Kind::Boolean) << name;
  }
}

// What was read goes when the last reference to it goes: values that are kept keep only what
// they need, and nothing read holds itself alive.
TEST(PropertyListRead, ValuesGoWithTheLastReference) {
  for (const char* name : {"sample.xml.plist", "sample.binary.plist", "sample.openstep.plist"}) {
    // Weak pointers watch the objects without keeping them, so expired() tells whether something
    // else still does.
    std::weak_ptr<const NSObject> root, value;
    Ref<NSObject> kept;
    {
      PropertyListResult result = NSPropertyListSerialization::propertyListWithData(fixture(name));
      ASSERT_TRUE(result.ok()) << name;
      auto dictionary = ref_cast<NSDictionary>(result.value());
      root = dictionary;
      value = dictionary->objectForKey("Real");
      kept = dictionary->objectForKey("Name");
    }
    // The root has to be gone although one of its values is still held: a kept value must not keep
    // the dictionary it came from.
    EXPECT_TRUE(root.expired()) << name;
    EXPECT_EQ(kept->descriptionText(), "Aqua Shine") << name;
    kept = nullptr;
    // Checked only after the kept string is let go, so values read together may share one
    // lifetime, but nothing may outlast the last reference.
    EXPECT_TRUE(value.expired()) << name;
  }
}

TEST(PropertyListRead, DictionaryWithContentsOfFileReadsEachFormat) {
  const std::string folder = TestDevice::freshFolder();
  for (const char* name : {"sample.xml.plist", "sample.binary.plist", "sample.openstep.plist"}) {
    TestDevice::writeHostFile(TestDevice::hostPath(folder) + "/" + name, fixture(name));
    // The file was written by its host path and is read here by its device path, so this goes
    // through the device root as well.
    Ref<NSDictionary> d = NSDictionary::dictionaryWithContentsOfFile(
        NSString::stringWithFormat("%@/%s", folder, name));
    EXPECT_EQ(d->objectForKey("Name")->descriptionText(), "Aqua Shine") << name;
    EXPECT_FLOAT_EQ(d->objectForKey("Real")->floatValue(), 0.25f) << name;
  }
}

TEST(PropertyListRead, DistinctFailures) {
  struct Case {
    const char* name;
    std::string bytes;
    PropertyListError error;
  };
  const std::string xml = "<?xml version=\"1.0\"?><plist>";
  // 18446744073709551616 is 2^64, one more than 64 bits hold. nestedXML with the maximum depth
  // goes one level past it, as its dictionary adds a level. The 600 brackets set inside another
  // array and dictionary show that a child's TooDeep is handed up and does not turn into Malformed
  // on the way. The lists of 300000 members are shallow and well formed, so they can only fail by
  // their number, and the run of blanks only by its size.
  const Case cases[] = {
      {"empty", "", kMalformed},
      {"white space", " \n\t", kMalformed},
      {"text", "hello there", kMalformed},
      {"xml not closed", xml + "<dict>", kMalformed},
      {"xml key without value", xml + "<dict><key>a</key></dict></plist>", kMalformed},
      {"xml value without key", xml + "<dict><string>a</string></dict></plist>", kMalformed},
      {"xml unknown element", xml + "<dict><key>a</key><colour/></dict></plist>", kMalformed},
      {"xml bad integer", xml + "<integer>12x</integer></plist>", kMalformed},
      {"xml integer too big", xml + "<integer>18446744073709551616</integer></plist>", kMalformed},
      {"xml bad real", xml + "<real>1.5.2</real></plist>", kMalformed},
      {"xml empty real", xml + "<real></real></plist>", kMalformed},
      {"xml bad base64", xml + "<data>AB*=</data></plist>", kMalformed},
      {"xml bad date", xml + "<date>2013-13-01T00:00:00Z</date></plist>", kMalformed},
      {"xml two roots", xml + "<true/><false/></plist>", kMalformed},
      {"xml no root", xml + "</plist>", kMalformed},
      {"xml text in dict", xml + "<dict>stray<key>a</key><true/></dict></plist>", kMalformed},
      {"xml text after a dict entry", xml + "<dict><key>a</key><true/>stray</dict></plist>",
       kMalformed},
      {"xml text in array", xml + "<array>stray<true/></array></plist>", kMalformed},
      {"xml text beside the root", xml + "stray<true/></plist>", kMalformed},
      {"xml element in a string", xml + "<string>a<b/></string></plist>", kMalformed},
      {"xml root not plist", "<?xml version=\"1.0\"?><dict/>", kMalformed},
      {"binary header only", "bplist00", kMalformed},
      {"binary other version", "bplist01" + std::string(40, '\0'), kMalformed},
      {"binary zeros", "bplist00" + std::string(40, '\0'), kMalformed},
      {"openstep missing semicolon", "{ a = b }", kMalformed},
      {"openstep missing value", "{ a = ; }", kMalformed},
      {"openstep unterminated string", "{ a = \"b; }", kMalformed},
      {"openstep odd hex", "<0fb>", kMalformed},
      {"openstep bad hex", "<0fzz>", kMalformed},
      {"openstep unterminated comment", "{ a = b; } /* ", kMalformed},
      {"openstep trailing text", "{ a = b; } c", kMalformed},
      {"openstep unclosed array", "( a, b", kMalformed},
      {"openstep double comma", "( a,, b )", kMalformed},
      {"openstep bad typed", "<*Ix>", kMalformed},
      {"openstep bad bool", "<*BT>", kMalformed},
      {"openstep NUL is no word", std::string("\0//", 3), kMalformed},
      // Every child's failure reaches the top, whatever encloses it.
      {"xml too deep", nestedXML(100000), kTooDeep},
      {"openstep too deep", nestedOpenStep(100000), kTooDeep},
      {"binary too deep", nestedBinary(100000), kTooDeep},
      {"xml one past the depth limit", nestedXML(NSPropertyListSerialization::kMaximumDepth),
       kTooDeep},
      {"xml malformed inside",
       xml + "<array><dict><key>a</key><array><integer>x</integer>" +
           "</array></dict></array></plist>",
       kMalformed},
      {"openstep too deep inside",
       std::string("( { a = ").append(nestedOpenStep(600)).append("; } )"), kTooDeep},
      {"xml too many objects", xml + "<array>" + repeated("<true/>", 300000) + "</array></plist>",
       kTooLarge},
      {"openstep too many objects", std::string("(").append(repeated("a,", 300000)).append(")"),
       kTooLarge},
      {"binary too many references", wideBinary(300000), kTooLarge},
      {"over the size limit", std::string(NSPropertyListSerialization::kMaximumFileSize + 1, ' '),
       kTooLarge},
  };
  for (const Case& c : cases) {
    PropertyListResult result = NSPropertyListSerialization::propertyListWithData(c.bytes);
    EXPECT_EQ(result.error(), c.error)
        << c.name << ": got " << errorName(result.error()) << ", expected " << errorName(c.error);
    // A refused input must not hand out a half-built value beside its error.
    EXPECT_EQ(result.value(), nullptr) << c.name;
  }
}

TEST(PropertyListRead, NestingUpToTheLimitReads) {
  // The root dictionary is one level, so its member may nest one less.
  const int inner = NSPropertyListSerialization::kMaximumDepth - 1;
  for (const std::string& bytes : {nestedXML(inner), nestedOpenStep(inner), nestedBinary(inner)}) {
    PropertyListResult result = NSPropertyListSerialization::propertyListWithData(bytes);
    EXPECT_TRUE(result.ok()) << errorName(result.error()) << " for " << bytes.substr(0, 20);
  }
  // The control for the case of 300000 references above: the same bytes with fewer members read,
  // so that one is refused for its number and not for its form.
  EXPECT_TRUE(NSPropertyListSerialization::propertyListWithData(wideBinary(1000)).ok());
}

TEST(PropertyListRead, BinaryStructuralFaults) {
  const std::string good = fixture("sample.binary.plist");
  // A binary property list ends in a 32-byte trailer, which a reader finds by counting back from
  // the end.
  const std::size_t trailer = good.size() - 32;
  // Changes one byte in a copy, so each case below has a single fault in an otherwise good file.
  auto with = [&](std::size_t at, char byte) {
    std::string bytes = good;
    bytes[at] = byte;
    return bytes;
  };
  // Writes the table's place into the last 8 bytes of the trailer, highest byte first: i = 0 is
  // the lowest byte and goes to trailer + 31. For 2^40 the only set byte is i = 5, at trailer +
  // 26.
  auto withTable = [&](std::uint64_t table) {
    std::string bytes = good;
    for (int i = 0; i < 8; ++i) {
      bytes[trailer + 31 - static_cast<std::size_t>(i)] =
          static_cast<char>((table >> (8 * i)) & 0xFF);
    }
    return bytes;
  };
  // One array at offset 8 whose only reference is to itself; the offset table follows at 10.
  std::string cycle = std::string("bplist00\xA1\x00\x08", 11);
  // The rest of the trailer for the cycle. The single table entry 08 leads to the array at offset
  // 8, and the reference 00 in that array names object 0, the same array again.
  cycle += std::string(6, '\0') + '\x01' + '\x01'; // offset and reference sizes
  cycle += std::string(7, '\0') + '\x01';          // one object
  cycle += std::string(8, '\0');                   // the top object
  cycle += std::string(7, '\0') + '\x0A';          // the offset table
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Within the trailer, byte 6 is the offset size and byte 7 the reference size. Bytes 8 to 15 are
  // the object count, 16 to 23 the top object and 24 to 31 the table's place, so 15 and 23 are the
  // lowest bytes of their numbers. Cutting off the last byte moves the trailer by one, as it is
  // found from the end, and its fields are then read from the wrong bytes.
  const Case cases[] = {
      {"offset size 0", with(trailer + 6, 0)},
      {"offset size 9", with(trailer + 6, 9)},
      {"reference size 0", with(trailer + 7, 0)},
      {"top object past the count", with(trailer + 23, 0x7F)},
      {"object count past the table", with(trailer + 15, 0x7F)},
      {"offset table past the end", withTable(1ull << 40)},
      {"offset table in the header", withTable(2)},
      {"offset table in the trailer", withTable(trailer + 1)},
      {"array holding itself", cycle},
      {"truncated", good.substr(0, good.size() - 1)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NSPropertyListSerialization::propertyListWithData(c.bytes).error(), kMalformed)
        << c.name;
  }
}

// No prefix of a fixture passes for a dictionary other than the whole (a short prefix of text
// may be a plain string), and nothing crashes or reads out of bounds, also with any one byte of
// the binary fixture changed.
TEST(PropertyListRead, TruncatedAndCorruptedFixturesNeverCrash) {
  for (const char* name : {"sample.xml.plist", "sample.binary.plist", "sample.openstep.plist"}) {
    const std::string bytes = fixture(name);
    const Ref<NSObject> whole = NSPropertyListSerialization::propertyListWithData(bytes).value();
    // Stops short of the full length, so the whole file is left out.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      PropertyListResult r = NSPropertyListSerialization::propertyListWithData(bytes.substr(0, n));
      // ref_cast gives null for a missing value and for one of another class, so refusals and
      // plain strings pass. A dictionary passes only if it equals the whole, as when the cut takes
      // away nothing but a final line break.
      EXPECT_TRUE(ref_cast<NSDictionary>(r.value()) == nullptr || r.value()->isEqual(whole.get()))
          << name << " cut at " << n;
    }
  }
  const std::string binary = fixture("sample.binary.plist");
  for (std::size_t at = 0; at < binary.size(); ++at) {
    for (unsigned char value : {0x00, 0x0F, 0x7F, 0xFF}) {
      std::string bytes = binary;
      bytes[at] = static_cast<char>(value);
      // The result is dropped on purpose, since a changed byte may leave a readable file. The
      // check is that each call returns; a read out of bounds shows most plainly when the test
      // runs under a memory checker.
      NSPropertyListSerialization::propertyListWithData(bytes);
    }
  }
}

TEST(PropertyListRead, DictionaryWithContentsOfFileGivesNothingOnAnyFailure) {
  const std::string folder = TestDevice::freshFolder();
  const std::string host = TestDevice::hostPath(folder);
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The first two are good property lists whose top is no dictionary, which also gives nothing.
  // The last is cut to 100 bytes and so has lost its trailer.
  const Case cases[] = {
      {"root-array.plist", "<?xml version=\"1.0\"?><plist><array><string>a</string></array>"
                           "</plist>"},
      {"root-string.plist", "\"just a string\""},
      {"malformed.plist", "{ a = "},
      {"empty.plist", ""},
      {"deep.plist", nestedXML(100000)},
      {"truncated.plist", fixture("sample.binary.plist").substr(0, 100)},
  };
  for (const Case& c : cases) {
    TestDevice::writeHostFile(host + "/" + c.name, c.bytes);
    EXPECT_EQ(NSDictionary::dictionaryWithContentsOfFile(folder + "/" + c.name), nullptr) << c.name;
  }
  fs::create_directory(host + "/folder.plist");
  EXPECT_EQ(NSDictionary::dictionaryWithContentsOfFile(folder + "/folder.plist"), nullptr);
  EXPECT_EQ(NSDictionary::dictionaryWithContentsOfFile(folder + "/missing.plist"), nullptr);
  EXPECT_EQ(NSDictionary::dictionaryWithContentsOfFile(nullptr), nullptr);
  // A file over the limit is refused by its size, before a byte is read.
  ASSERT_EQ(truncate((host + "/empty.plist").c_str(),
                     static_cast<off_t>(NSPropertyListSerialization::kMaximumFileSize + 1)),
            0);
  // truncate has grown the empty file to one byte past the limit without writing any data. The
  // error has to be TooLarge here, whereas a folder in place of a file reads as Missing below.
  EXPECT_EQ(
      NSPropertyListSerialization::propertyListWithContentsOfFile(folder + "/empty.plist").error(),
      kTooLarge);
  EXPECT_EQ(NSDictionary::dictionaryWithContentsOfFile(folder + "/empty.plist"), nullptr);
  EXPECT_EQ(
      NSPropertyListSerialization::propertyListWithContentsOfFile(folder + "/folder.plist").error(),
      PropertyListError::Missing);
}

TEST(PropertyListRead, XMLDetails) {
  struct Case {
    const char* name;
    std::string body;
    Ref<NSObject> value;
  };
  // Blanks around a number are skipped, but blanks in a string are its value. "AAEC" decodes to
  // the bytes 0, 1, 2 and "Aw==" to 3, with the line breaks between them ignored; the expected
  // bytes are given with a length because they begin with NUL. In the last case b is 1, then a is
  // 2, then b becomes 3, so a repeated key has to replace the earlier value even with another key
  // between the two.
  const Case cases[] = {
      {"white space kept", "<string>  </string>", str("  ")},
      {"entities", "<string>&lt;&amp;&gt;&quot;&#x263A;</string>", str("<&>\"☺")},
      {"cdata", "<string><![CDATA[<raw>]]></string>", str("<raw>")},
      {"text around cdata", "<string>a<![CDATA[<b>]]>c</string>", str("a<b>c")},
      {"text split by a comment", "<string>a<!-- note -->b</string>", str("ab")},
      {"key split by a comment", "<dict><key>a<!-- note -->b</key><true/></dict>",
       dict({{"ab", NSNumber::numberWithBool(true)}})},
      {"empty string", "<string/>", str("")},
      {"hex integer", "<integer>0x1F</integer>", NSNumber::numberWithInt(31)},
      {"negative integer", "<integer> -12 </integer>", NSNumber::numberWithInt(-12)},
      {"real infinity", "<real>+infinity</real>",
       NSNumber::numberWithDouble(std::numeric_limits<double>::infinity())},
      {"real exponent", "<real>1e3</real>", NSNumber::numberWithDouble(1000)},
      {"data with line breaks", "<data>\n\tAAEC\n\tAw==\n</data>",
       NSData::dataWithBytes(std::string("\0\1\2\3", 4))},
      {"comment in dict", "<dict><!-- note --><key>a</key><true/></dict>",
       dict({{"a", NSNumber::numberWithBool(true)}})},
      {"empty dict", "<dict/>", dict({})},
      {"keys out of order",
       "<dict><key>b</key><integer>1</integer><key>a</key><integer>2</integer></dict>",
       dict({{"a", NSNumber::numberWithInt(2)}, {"b", NSNumber::numberWithInt(1)}})},
      {"a key twice: the last stays",
       "<dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict>",
       dict({{"a", NSNumber::numberWithInt(2)}})},
      {"a key twice out of order",
       "<dict><key>b</key><integer>1</integer><key>a</key><integer>2</integer>"
       "<key>b</key><integer>3</integer></dict>",
       dict({{"a", NSNumber::numberWithInt(2)}, {"b", NSNumber::numberWithInt(3)}})},
  };
  for (const Case& c : cases) {
    // Sets each body in a full document with declaration, DOCTYPE and version attribute, so these
    // have to be passed over before the value in each case. The failure cases above use a shorter
    // opening.
    PropertyListResult r = NSPropertyListSerialization::propertyListWithData(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST "
        "1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">" +
        c.body + "</plist>");
    ASSERT_TRUE(r.ok()) << c.name << ": " << errorName(r.error());
    EXPECT_TRUE(r.value()->isEqual(c.value.get()))
        << c.name << ": " << r.value()->descriptionText();
  }
}

// An object that the file refers to many times is made once; each reference counts against the
// budget as a copy would, so a small file cannot stand for a large value.
TEST(PropertyListRead, SharedObjectsAreMadeOnceAndCountedAtEachReference) {
  const std::string data10k = markerOf(0x4, 10000) + std::string(10000, 'x');
  const std::string text10k = markerOf(0x5, 10000) + std::string(10000, 'y');
  // 200 dictionaries, each naming one 10,000-byte key.
  std::vector<std::string> keyed = {markerOf(0xA, 200), text10k, "\x09"};
  for (int i = 0; i < 200; ++i) {
    keyed[0] += static_cast<char>(3 + i);
    // A dictionary of one pair, with object 1 as its key and object 2 as its value.
    keyed.push_back(std::string("\xD1\x01\x02", 3));
  }
  struct Refused {
    const char* name;
    std::string bytes;
  };
  // The first two files are about 210,000 bytes but would stand for 2,000,000,000 if each
  // reference were a copy. The third is under 12,000 bytes, and its keys would come to 2,000,000,
  // so keys have to be counted at each use just as values are.
  const Refused refused[] = {
      {"200,000 references to 10,000 bytes of data", sharingBinary(200000, data10k)},
      {"200,000 references to a 10,000-byte string", sharingBinary(200000, text10k)},
      {"dictionaries sharing a 10,000-byte key", binaryOf(keyed, 1)},
  };
  for (const Refused& c : refused) {
    PropertyListBudget budget(c.bytes.size());
    // The reader is called directly because the budget has to be looked at afterwards;
    // propertyListWithData gives back only the result.
    PropertyListResult result = BinaryPropertyListReader::read(c.bytes, budget);
    EXPECT_EQ(result.error(), kTooLarge) << c.name << ": " << errorName(result.error());
    // Refused as soon as the value would pass the limit, long before it is all counted.
    EXPECT_LE(budget.bytes(), budget.byteLimit()) << c.name;
    // Ties the limit to the size of the file. For the third case it has to lie under about 750,000
    // bytes, well below the 2,000,000 that its keys stand for.
    EXPECT_LT(budget.byteLimit(), 64 * c.bytes.size()) << c.name;
    EXPECT_EQ(NSPropertyListSerialization::propertyListWithData(c.bytes).error(), kTooLarge)
        << c.name;
  }

  // Within the budget the shared object is the one object in every place.
  const std::string shared = sharingBinary(20000, markerOf(0x5, 10) + std::string(10, 'z'));
  PropertyListBudget budget(shared.size());
  PropertyListResult result = BinaryPropertyListReader::read(shared, budget);
  ASSERT_TRUE(result.ok()) << errorName(result.error());
  auto array = ref_cast<NSArray>(result.value());
  ASSERT_EQ(array->count(), 20000u);
  for (const Ref<NSObject>& member : *array) {
    // Compares addresses, not values, as equal copies would miss the point. The assertion ends the
    // test at the first mismatch instead of reporting up to 20000 of them.
    ASSERT_EQ(member.get(), array->objectAtIndex(0).get());
  }
  EXPECT_EQ(array->objectAtIndex(0)->descriptionText(), std::string(10, 'z'));
  // The array counts as one object and each of its 20000 references as another, although only two
  // objects are made. The bytes are counted the same way, 10 for each reference.
  EXPECT_EQ(budget.objects(), 20001u);
  EXPECT_EQ(budget.bytes(), 20000u * 10u);

  // A container is shared too, and is as deep in each place as a copy would be: the root holds
  // the second link of a chain n arrays long, then the chain's head.
  auto chain = [](int n) {
    // An array of two references of 2 bytes each, to object 2 and then to object 1. Object 2 is
    // thus met directly under the root first and one level deeper afterwards, through object 1, so
    // a depth noted at the first meeting would be too small. The chain needs n of at least 2 for
    // object 2 to exist.
    std::vector<std::string> objects = {std::string("\xA2\x00\x02\x00\x01", 5)};
    // Object i holds object i + 1, and object n is the empty array at the end. With n = 3 that is
    // 1, 2, 3 under the root, which makes four levels.
    for (int i = 1; i < n; ++i) {
      objects.push_back("\xA1");
      bigEndian(&objects.back(), static_cast<std::uint64_t>(i) + 1, 2);
    }
    objects.push_back("\xA0");
    return binaryOf(objects, 2);
  };
  const int inner = NSPropertyListSerialization::kMaximumDepth - 1;
  // The root adds one level to the chain, so a chain of the maximum less one just fits and one
  // link more has to fail, even though the chain's objects have been read already by the shorter
  // way.
  EXPECT_TRUE(NSPropertyListSerialization::propertyListWithData(chain(inner)).ok());
  EXPECT_EQ(NSPropertyListSerialization::propertyListWithData(chain(inner + 1)).error(), kTooDeep);
}

// The platform keeps an integer from 2^63 to 2^64 - 1 as that unsigned value, in every format:
// as text it is that number, as a colour component it is past 1.0.
TEST(PropertyListRead, IntegersPast2To63AreUnsigned) {
  auto xml = [](const std::string& text) {
    return "<?xml version=\"1.0\"?><plist><integer>" + text + "</integer></plist>";
  };
  // A binary integer of 2^size bytes.
  auto binary = [](unsigned size, std::uint64_t high, std::uint64_t low) {
    // The low nibble gives the length as a power of two: 0x13 is an integer of 8 bytes and 0x14
    // one of 16, which is written below as a high and a low half.
    std::string object(1, static_cast<char>(0x10 | size));
    if (size == 4) {
      bigEndian(&object, high, 8);
    }
    bigEndian(&object, low, size == 4 ? 8 : 1u << size);
    return binaryOf({object}, 1);
  };
  struct Case {
    const char* name;
    std::string bytes;
    const char* text;
    bool isUnsigned;
  };
  // In binary, integers of 8 bytes are signed and shorter ones are not: all bits set is -1 in 8
  // bytes but 4294967295 in 4. Numbers from 2^63 up therefore need 16 bytes with a high half of
  // zero, and negative ones have all bits of the high half set. isUnsigned is expected only where
  // the value does not fit a signed 64-bit integer, so 2^63 - 1 still reads as signed.
  const Case cases[] = {
      {"xml 2^63", xml("9223372036854775808"), "9223372036854775808", true},
      {"xml 2^64 - 1", xml("18446744073709551615"), "18446744073709551615", true},
      {"xml hexadecimal 2^64 - 1", xml("0xFFFFFFFFFFFFFFFF"), "18446744073709551615", true},
      {"xml 2^63 - 1", xml("9223372036854775807"), "9223372036854775807", false},
      {"xml -2^63", xml("-9223372036854775808"), "-9223372036854775808", false},
      {"openstep 2^64 - 1", "<*I18446744073709551615>", "18446744073709551615", true},
      {"binary 16 bytes, 2^63", binary(4, 0, 1ull << 63), "9223372036854775808", true},
      {"binary 16 bytes, 2^64 - 1", binary(4, 0, UINT64_MAX), "18446744073709551615", true},
      {"binary 16 bytes, -1", binary(4, UINT64_MAX, UINT64_MAX), "-1", false},
      {"binary 16 bytes, -2^63", binary(4, UINT64_MAX, 1ull << 63), "-9223372036854775808", false},
      {"binary 8 bytes are signed", binary(3, 0, UINT64_MAX), "-1", false},
      {"binary 4 bytes are unsigned", binary(2, 0, 0xFFFFFFFF), "4294967295", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PropertyListResult result = NSPropertyListSerialization::propertyListWithData(c.bytes);
    ASSERT_TRUE(result.ok()) << errorName(result.error());
    auto number = ref_cast<NSNumber>(result.value());
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->kind(), Kind::Integer);
    EXPECT_EQ(number->isUnsigned(), c.isUnsigned);
    EXPECT_EQ(NSString::stringWithFormat("%@", number)->string(), c.text);
    if (c.isUnsigned) {
      // The bound is 2^63, which a double holds exactly. Taken as signed, these values would come
      // out negative and fail both checks.
      EXPECT_GE(number->doubleValue(), 9.2233720368547758e18);
      EXPECT_GE(number->floatValue(), 1.0f);
    }
    // Written and read back as the same number.
    std::optional<std::string> written = NSPropertyListSerialization::dataWithPropertyList(number);
    ASSERT_TRUE(written.has_value());
    // The element is looked for in the written text, so a wrong spelling cannot be hidden by
    // reading it back the same wrong way.
    EXPECT_NE(written->find(std::string("<integer>") + c.text + "</integer>"), std::string::npos);
    EXPECT_TRUE(
        NSPropertyListSerialization::propertyListWithData(*written).value()->isEqual(number.get()));
  }
  // 2^64 - 1 is not -1, though their bits are the same.
  EXPECT_FALSE(NSNumber::numberWithUnsignedLongLong(UINT64_MAX)
                   ->isEqual(NSNumber::numberWithLongLong(-1).get()));
  // Read as signed, the same 64 bits are -1, and this conversion keeps the bits and does not
  // clamp.
  EXPECT_EQ(NSNumber::numberWithUnsignedLongLong(UINT64_MAX)->longLongValue(), -1);
  // What 64 bits cannot hold is refused.
  for (const std::string& bytes : {xml("18446744073709551616"), xml("-9223372036854775809"),
                                   binary(4, 1, 0), binary(4, UINT64_MAX, 0)}) {
    // The inputs are 2^64 and one below -2^63 as text, then 2^64 and -2^64 in 16 bytes. In both
    // binary ones the low half is zero, so a reader that looked only at that half would take them
    // for 0.
    EXPECT_EQ(NSPropertyListSerialization::propertyListWithData(bytes).error(), kMalformed);
  }
}

namespace {
// Text in UTF-16 after its byte-order mark.
std::string utf16(std::u16string_view text, bool bigEndian) {
  // The mark is the code unit FEFF written in the chosen order, and a reader learns the order from
  // which of its two bytes comes first.
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  // Goes by code units, not characters: "ü" is 00FC and becomes FC 00 in little-endian order,
  // while the emoji is two units, each swapped by itself and kept in sequence.
  for (char16_t unit : text) {
    char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  }
  return out;
}
} // namespace

// Old-style text as the platform reads it: in UTF-16 with a byte-order mark (either order), and
// as a strings file (a dictionary's entries with no braces), as localisation files are written.
TEST(PropertyListRead, TextInUTF16AndStringsFiles) {
  const Ref<NSObject> ab = dict({{"a", str("b")}});
  const Ref<NSObject> greeting = dict({{"Message", str("Grüße 😀")}, {"Title", str("Hello")}});
  const std::u16string strings =
      u"/* Banner texts */\n\"Title\" = \"Hello\";\n// the message\n\"Message\" = \"Grüße 😀\";\n";
  struct Case {
    const char* name;
    std::string bytes;
    Ref<NSObject> value;
  };
  // Unquoted numbers in old-style text stay strings, so "( 1, 2 )" gives "1" and "2". A key with
  // no value stands for itself, with or without braces around the entries. The big-endian cases
  // hold the same text as the little-endian ones and have to give the same values.
  const Case cases[] = {
      {"UTF-16 little-endian", utf16(u"{ a = b; }", false), ab},
      {"UTF-16 big-endian", utf16(u"{ a = b; }", true), ab},
      {"UTF-16 array", utf16(u"( \"x\", y )", false), list({str("x"), str("y")})},
      {"UTF-16 strings file", utf16(strings, false), greeting},
      {"UTF-16 big-endian strings file", utf16(strings, true), greeting},
      {"UTF-16 XML",
       utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><plist><string>Grüße</string></plist>",
             false),
       str("Grüße")},
      {"strings file", "\"Title\" = \"Hello\";\n\"Message\" = \"Grüße 😀\";", greeting},
      {"strings file after a UTF-8 mark", "\xEF\xBB\xBF a = b;", ab},
      {"strings file of other values", "a = ( 1, 2 ); b = { c = d; }; e = <0fbd>;",
       dict({{"a", list({str("1"), str("2")})},
             {"b", dict({{"c", str("d")}})},
             {"e", NSData::dataWithBytes("\x0f\xbd")}})},
      {"a key alone stands for itself", "\"Cancel\"; OK = Okay;",
       dict({{"Cancel", str("Cancel")}, {"OK", str("Okay")}})},
      {"a key alone in braces too", "{ a; }", dict({{"a", str("a")}})},
      {"a key twice: the last stays", "a = 1; a = 2;", dict({{"a", str("2")}})},
  };
  for (const Case& c : cases) {
    PropertyListResult r = NSPropertyListSerialization::propertyListWithData(c.bytes);
    ASSERT_TRUE(r.ok()) << c.name << ": " << errorName(r.error());
    EXPECT_TRUE(r.value()->isEqual(c.value.get()))
        << c.name << ": " << r.value()->descriptionText();
  }

  // The same limits as the other forms.
  const std::size_t past = NSPropertyListSerialization::kMaximumFileSize / 2 + 1;
  struct Failure {
    const char* name;
    std::string bytes;
    PropertyListError error;
  };
  // The blanks alone are half the size limit plus one code units, which is past the limit in bytes
  // as stored, though as UTF-8 they would take only about half of it: the limit goes by the bytes
  // handed in. An extra byte after UTF-16 text leaves half a unit and is refused, not dropped. The
  // brackets of the nested cases are balanced, so they fail by depth and not by form.
  const Failure failures[] = {
      {"UTF-16 of an odd length", utf16(u"{ a = b; }", false) + "x", kMalformed},
      {"UTF-16 mark alone", utf16(u"", true), kMalformed},
      {"UTF-16 white space", utf16(u" \n ", false), kMalformed},
      {"UTF-16 over the size limit", utf16(std::u16string(past, u' ') + u"a = b;", false),
       kTooLarge},
      {"strings file without a semicolon", "a = b", kMalformed},
      {"strings file with text after", "a = b; c", kMalformed},
      {"strings file with a brace left", "a = b; }", kMalformed},
      {"strings file nested too deep",
       std::string("a = ").append(nestedOpenStep(100000)).append(";"), kTooDeep},
      {"strings file of too many entries", repeated("a = b;", 300000), kTooLarge},
      {"UTF-16 strings file nested too deep",
       utf16(u"a = " + std::u16string(600, u'(') + std::u16string(600, u')') + u";", false),
       kTooDeep},
  };
  for (const Failure& c : failures) {
    PropertyListResult r = NSPropertyListSerialization::propertyListWithData(c.bytes);
    EXPECT_EQ(r.error(), c.error) << c.name << ": got " << errorName(r.error());
  }

  // Read from a file, as the app and the hook read theirs.
  const std::string folder = TestDevice::freshFolder();
  TestDevice::writeHostFile(TestDevice::hostPath(folder) + "/Localizable.strings",
                            utf16(strings, false));
  Ref<NSDictionary> read =
      NSDictionary::dictionaryWithContentsOfFile(folder + "/Localizable.strings");
  // Stops here when nothing was read, so the comparison below has a dictionary to work on.
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->isEqual(greeting.get()));
}
