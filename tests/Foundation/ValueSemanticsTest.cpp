/*
 * Pins down how the Foundation value classes convert, describe, format and look up values,
 * including what calls through an empty Ref return. Most tests are tables of input and expected
 * result, run in one loop that prints the failing input. The description tests go mainly through
 * "%@", the same path that formatted strings use, and also check that very large or deep values
 * stop at NSDescription::kMaximumLength.
 */
#include "Foundation/NSArray.h"
#include "Foundation/NSData.h"
#include "Foundation/NSDescription.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSError.h"
#include "Foundation/NSNumber.h"
#include "Foundation/NSPropertyListSerialization.h"
#include "Foundation/NSString.h"
#include "support/TestDevice.h"

#include <gtest/gtest.h>

namespace {
Ref<NSString> ns(const std::string& s) {
  return NSString::stringWithUTF8String(s);
}
} // namespace

TEST(ValueSemantics, BoolValueOfStrings) {
  struct Case {
    const char* text;
    bool value;
  };
  // The rows add up to one rule: skip leading whitespace, at most one sign and then zeros, and
  // answer true if the next character is 1 to 9, Y, y, T or t. So "00001" is true, "0x1" stops at
  // the x and is false, and "++1" fails at its second sign.
  const Case cases[] = {
      {"YES", true},  {"yes", true},    {"Y", true},    {"y", true},     {"t", true},
      {"True", true}, {"1", true},      {"9", true},    {"00001", true}, {" +7", true},
      {"-5", true},   {" \t y", true},  {"\n1", true},  {"0", false},    {"00", false},
      {"-0", false},  {"+0", false},    {"no", false},  {"NO", false},   {"", false},
      {"  ", false},  {"false", false}, {"0x1", false}, {"++1", false},  {"n", false},
      {"+-1", false}, {".5", false},    {"0.9", false}, {"abc", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ns(c.text)->boolValue(), c.value) << '"' << c.text << '"';
  }
}

TEST(ValueSemantics, BoolValueOfNumbers) {
  struct Case {
    Ref<NSNumber> number;
    bool value;
  };
  // Any value other than zero is true, so 0.25 must not be cut to an integer first. Negative zero
  // equals zero and is false, and so is an empty Ref.
  const Case cases[] = {
      {NSNumber::numberWithFloat(1.0f), true},
      {NSNumber::numberWithFloat(0.0f), false},
      {NSNumber::numberWithFloat(0.25f), true},
      {NSNumber::numberWithDouble(-0.0), false},
      {NSNumber::numberWithInt(0), false},
      {NSNumber::numberWithInt(-3), true},
      {NSNumber::numberWithBool(true), true},
      {NSNumber::numberWithBool(false), false},
      {Ref<NSNumber>(), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.number->boolValue(), c.value) << c.number->descriptionText();
  }
}

TEST(ValueSemantics, FloatValueOfStrings) {
  struct Case {
    const char* text;
    float value;
  };
  // The longest decimal number at the start counts and the rest is ignored: " 2.5abc" gives 2.5
  // and "1,5" gives 1. Hexadecimal, inf and nan must give 0, although the C library's strtof would
  // accept them, so that function cannot be used on the raw text.
  const Case cases[] = {
      {"1.5", 1.5f},   {" 2.5abc", 2.5f}, {"abc", 0.0f},   {"", 0.0f},    {"-0.25", -0.25f},
      {"1e3", 1000.f}, {"0x10", 0.0f},    {"inf", 0.0f},   {"nan", 0.0f}, {"+.5", 0.5f},
      {".", 0.0f},     {"\t\n3", 3.0f},   {"0.25", 0.25f}, {"1,5", 1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ns(c.text)->floatValue(), c.value) << '"' << c.text << '"';
  }
}

TEST(ValueSemantics, Descriptions) {
  struct Case {
    const char* name;
    Ref<NSObject> object;
    const char* text;
  };
  // Inside a container a string stands bare if it is a simple word and in quotes if it has a space
  // or a quote mark, while a string on its own is never quoted. Each level indents by four spaces,
  // array elements are separated by commas, dictionary entries end in semicolons, and data is
  // grouped by four bytes. The float 0.1f must print as 0.1, not with the extra digits it has as a
  // double.
  const Case cases[] = {
      {"string", ns("Aqua Shine"), "Aqua Shine"},
      {"integer", NSNumber::numberWithInt(-42), "-42"},
      {"real", NSNumber::numberWithDouble(0.1), "0.1"},
      {"float-sized real", NSNumber::numberWithFloat(0.1f), "0.1"},
      {"whole real", NSNumber::numberWithFloat(1.0f), "1"},
      {"real of many digits", NSNumber::numberWithDouble(1.0 / 3.0), "0.3333333333333333"},
      {"boolean", NSNumber::numberWithBool(true), "1"},
      {"false", NSNumber::numberWithBool(false), "0"},
      {"nil", Ref<NSObject>(), "(null)"},
      {"array", NSArray::arrayWithObjects({ns("a"), ns("two words"), NSNumber::numberWithInt(3)}),
       "(\n    a,\n    \"two words\",\n    3\n)"},
      {"empty array", NSArray::array(), "(\n)"},
      {"dictionary",
       std::make_shared<NSDictionary>(
           NSDictionary::Entries{{"CurrentTheme", ns("Aqua Shine")}, {"System", ns("YES")}}),
       "{\n    CurrentTheme = \"Aqua Shine\";\n    System = YES;\n}"},
      {"data", NSData::dataWithBytes("\x01\x02\x03\x04\x05"), "<01020304 05>"},
      {"nested",
       std::make_shared<NSDictionary>(NSDictionary::Entries{
           {"a", NSArray::arrayWithObjects(
                     {ns("x y"), std::make_shared<NSDictionary>(NSDictionary::Entries{}),
                      NSArray::array(), NSData::dataWithBytes("\x01\x02"), Ref<NSObject>(),
                      NSArray::arrayWithObjects({NSNumber::numberWithInt(1)})})},
           {"b c", std::make_shared<NSDictionary>(NSDictionary::Entries{{"c", ns("d\"e")}})}}),
       "{\n    a = (\n        \"x y\",\n        {\n        },\n        (\n        ),\n"
       "        <0102>,\n        (null),\n        (\n            1\n        )\n    );\n"
       "    \"b c\" = {\n        c = \"d\\\"e\";\n    };\n}"},
  };
  for (const Case& c : cases) {
    // Formatting with "%@" covers the nil row too, where an empty Ref has to give "(null)".
    EXPECT_EQ(NSString::stringWithFormat("%@", c.object)->string(), c.text) << c.name;
  }
}

// "%@" of a value read from a file that anyone may write (the settings file's CurrentTheme, a
// theme's CreatedUsingApp) takes time in proportion to its text, and the text has a limit.
TEST(ValueSemantics, DescriptionsOfLargeValuesAreBounded) {
  // A settings file whose CurrentTheme is an array nested 300 deep around 100,000 <true/>.
  PropertyListResult settings =
      NSPropertyListSerialization::propertyListWithData(TestDevice::readHostFile(
          std::string(VANTREL_SOURCE_DIR) +
          "/fuzz/regressions/plist/current-theme-nested-300-deep-slow-description.xml"));

  // Stops the test here on a failed parse, because value() is used next.
  ASSERT_TRUE(settings.ok());
  const std::string deep =
      NSString::stringWithFormat(
          "%@", ref_cast<NSDictionary>(settings.value())->objectForKey("CurrentTheme"))
          ->string();
  // The full text would be longer, so a size equal to the limit shows that it was cut and that the
  // cut uses all the room.
  EXPECT_EQ(deep.size(), NSDescription::kMaximumLength);
  // Two characters for the first bracket and its line break, four spaces, two more for the second
  // bracket, then the first four spaces of the third level make 12.
  EXPECT_EQ(deep.substr(0, 12), "(\n    (\n    ");
  // 300 levels at four spaces each give 1200 spaces before the value, and true is described as 1.
  // The line break put in front of the search text makes sure that the line has exactly that
  // indentation.
  const std::string innermost = std::string(4 * 300, ' ') + "1,\n";
  EXPECT_NE(deep.find("\n" + innermost), std::string::npos);

  // Nested deeper than any file may, built in code.
  Ref<NSObject> chain = NSNumber::numberWithInt(7);
  // Written out in full, the opening brackets alone would need about 50 million spaces, since
  // level k is indented by 4 * k. The describer therefore has to stop at the limit instead of
  // building the text and cutting it afterwards.
  for (int i = 0; i < 5000; ++i) {
    chain = NSArray::arrayWithObjects({chain});
  }
  EXPECT_EQ(chain->descriptionText().size(), NSDescription::kMaximumLength);

  // Cut at a character's boundary, also inside a quoted string and in data.
  const std::string accents(NSDescription::kMaximumLength, 'a');
  for (const std::string& text : {std::string("\xC3\xA9") + accents, "a" + accents}) {
    std::string cut = NSArray::arrayWithObjects({ns("\xC3\xA9 " + text)})->descriptionText();
    EXPECT_LE(cut.size(), NSDescription::kMaximumLength);
    // A lead byte of a multi-byte UTF-8 character has its top two bits set: 0xC3 & 0xC0 is 0xC0. A
    // continuation byte such as 0xA9 gives 0x80 and the letter a gives 0x40, so both may end the
    // text.
    EXPECT_NE(static_cast<unsigned char>(cut.back()) & 0xC0, 0xC0) << "a lead byte at the end";
  }
  // Hex text is plain ASCII, where each byte is a whole character, so the cut can fall exactly on
  // the limit.
  EXPECT_EQ(NSData::dataWithBytes(accents)->descriptionText().size(),
            NSDescription::kMaximumLength);
  // Nothing is cut below the limit.
  EXPECT_EQ(NSArray::arrayWithObjects({ns(std::string(1000, 'b'))})->descriptionText(),
            "(\n    " + std::string(1000, 'b') + "\n)");
}

TEST(ValueSemantics, StringWithFormatMixesConversions) {
  struct Case {
    Ref<NSString> made;
    const char* text;
  };
  // "%@" mixes freely with the printf conversions and takes any object, here strings and a number.
  // An "%@" with no argument left gives "(null)".
  const Case cases[] = {
      {NSString::stringWithFormat("%d %s %f", 42, "text", 0.5), "42 text 0.500000"},
      {NSString::stringWithFormat("%@/%@.plist", ns("/var/mobile"), ns("Aqua Shine")),
       "/var/mobile/Aqua Shine.plist"},
      {NSString::stringWithFormat("%d%% of %@", 50, NSNumber::numberWithFloat(0.25f)),
       "50% of 0.25"},
      {NSString::stringWithFormat("%.2f|%5d|%-3s|", 1.0 / 3.0, 7, "a"), "0.33|    7|a  |"},
      {NSString::stringWithFormat("%@ and %@", ns("one")), "one and (null)"},
      {NSString::stringWithFormat("%ld %lu %lld", 1L, 2UL, 3LL), "1 2 3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.made->string(), c.text);
  }
  // Results longer than any fixed buffer come out whole.
  const std::string longText(1000, 'x');
  // A std::string can be passed for %s. The result has 1601 characters: 1000, the bar, and 600 for
  // the padded number. The width of 5 does not shorten the longer text.
  EXPECT_EQ(NSString::stringWithFormat("%5s|%600d", longText, 7)->string(),
            longText + "|" + std::string(599, ' ') + "7");
}

// A lookup in an empty Ref gives another empty Ref, so calls can be chained without a check and
// end in zero, false or null. Two empty strings references are not equal to each other, because
// the call on the left one already answers false.
TEST(ValueSemantics, MessagesToNilGiveNothing) {
  const Ref<NSDictionary> none;
  EXPECT_EQ(none->objectForKey("TitleColorR")->floatValue(), 0.0f);
  EXPECT_FALSE(none->objectForKey("Removable")->boolValue());
  EXPECT_EQ(none->count(), 0u);
  EXPECT_EQ(none->objectForKey("a"), nullptr);
  EXPECT_FALSE(Ref<NSString>()->isEqualToString("YES"));
  EXPECT_FALSE(Ref<NSString>()->isEqualToString(Ref<NSString>()));
  EXPECT_FALSE(ns("YES")->isEqualToString(Ref<NSString>()));
  EXPECT_TRUE(ns("YES")->isEqualToString("YES"));
  EXPECT_EQ(Ref<NSArray>()->objectAtIndex(3), nullptr);
  EXPECT_EQ(Ref<NSData>()->length(), 0u);
  EXPECT_EQ(Ref<NSError>()->code(), 0);
  EXPECT_EQ(Ref<NSError>()->localizedDescription(), nullptr);
  // A stored number compared as text goes by its description.
  Ref<NSDictionary> settings =
      std::make_shared<NSDictionary>(NSDictionary::Entries{{"System", NSNumber::numberWithInt(1)}});
  // The number 1 is described as "1", so a setting stored as a number does not match the text YES.
  EXPECT_FALSE(
      NSString::stringWithFormat("%@", settings->objectForKey("System"))->isEqualToString("YES"));
  EXPECT_TRUE(
      NSString::stringWithFormat("%@", none->objectForKey("System"))->isEqualToString("(null)"));
}

// Small dictionaries are scanned and large ones searched: every key is found at every size,
// and keys that sort before, between and after the stored ones are not.
TEST(ValueSemantics, ObjectForKeyAtEverySize) {
  // The sizes include 15, 16 and 17 to cover both ways of searching and the change between them.
  for (int count : {1, 2, 15, 16, 17, 40}) {
    NSDictionary::Entries entries;
    for (int i = 0; i < count; ++i) {
      // Stored keys are even, Key100, Key102 and so on, which leaves an odd key free after each
      // one. All have three digits, so their order as text is the same as their order as numbers.
      entries.emplace("Key" + std::to_string(100 + 2 * i), NSNumber::numberWithInt(i));
    }
    const Ref<NSDictionary> dictionary = std::make_shared<NSDictionary>(entries);
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(dictionary->objectForKey(ns("Key" + std::to_string(100 + 2 * i)))->intValue(), i)
          << count << " entries, key " << i;
      EXPECT_EQ(dictionary->objectForKey(ns("Key" + std::to_string(101 + 2 * i))), nullptr)
          << count << " entries, after key " << i;
    }
    // These fall outside the stored keys or are near misses: "Key1" is a prefix of every stored
    // key, and "Key1000" sorts just after "Key100", which it extends.
    for (const char* missing : {"", "A", "Key", "Key1", "Key099", "Key1000", "Z"}) {
      EXPECT_EQ(dictionary->objectForKey(ns(missing)), nullptr) << count << ": " << missing;
    }
  }
}

// "%@" of a string is that string, however it was made; anything else is formatted.
TEST(ValueSemantics, FormatOfAStringIsThatString) {
  PropertyListResult read = NSPropertyListSerialization::propertyListWithData(
      "<plist><dict><key>Name</key><string>Aqua Shine</string><key>N</key><integer>7</integer>"
      "</dict></plist>");
  const Ref<NSDictionary> dictionary = ref_cast<NSDictionary>(read.value());
  const Ref<NSObject>& name = dictionary->objectForKey("Name");
  Ref<NSString> formatted = NSString::stringWithFormat("%@", name);
  // Compares pointers, not text: a lone "%@" must give back the same object without a copy.
  EXPECT_EQ(formatted.get(), name.get());
  EXPECT_EQ(NSString::stringWithFormat("%@", dictionary->objectForKey("N"))->string(), "7");
  const Ref<NSString> made = ns("made");
  EXPECT_EQ(NSString::stringWithFormat("%@", made).get(), made.get());
  EXPECT_EQ(NSString::stringWithFormat("%@!", made)->string(), "made!");
}
