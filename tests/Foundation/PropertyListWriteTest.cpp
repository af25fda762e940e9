/*
 * Checks the writing of dictionaries and data to files from three sides: the bytes must equal
 * stored golden files, a separate reader (Python's plistlib) must find the same values, and input
 * that cannot be a property list must be refused with the old file left as it was. The builder
 * functions at the top make the sample dictionaries that the tests share. Each test starts from
 * its own call to freshFolder and writes to device paths, which hostPath turns into real ones
 * before the host's file functions or Python open them.
 */
#include "Foundation/NSArray.h"
#include "Foundation/NSData.h"
#include "Foundation/NSDate.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSNumber.h"
#include "Foundation/NSPropertyListSerialization.h"
#include "Foundation/NSString.h"
#include "shared/ThemeStore.h"
#include "support/TestDevice.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Returns the base type so that strings can stand beside numbers, arrays and dictionaries in one
// braced list. A plain C string ends at its first NUL, so text with a NUL inside has to be built
// from a std::string with an explicit length instead.
Ref<NSObject> str(const char* s) {
  return NSString::stringWithUTF8String(s);
}
Ref<NSDictionary> dict(NSDictionary::Entries entries) {
  return std::make_shared<NSDictionary>(std::move(entries));
}

// A theme's Info.plist as the app writes it: the slider values as floats.
Ref<NSDictionary> themeInfo() {
  // 0.25, 0.5 and 1.0 are exact in binary, so they can be compared for equality after a trip
  // through text. A value such as 0.1f would not equal the double 0.1.
  return dict({
      {ThemeStore::kTitleColorR, NSNumber::numberWithFloat(0.25f)},
      {ThemeStore::kTitleColorG, NSNumber::numberWithFloat(0.5f)},
      {ThemeStore::kTitleColorB, NSNumber::numberWithFloat(1.0f)},
      {ThemeStore::kMessageColorR, NSNumber::numberWithFloat(0.25f)},
      {ThemeStore::kMessageColorG, NSNumber::numberWithFloat(0.5f)},
      {ThemeStore::kMessageColorB, NSNumber::numberWithFloat(1.0f)},
      {ThemeStore::kRemovable, NSNumber::numberWithFloat(1.0f)},
      {ThemeStore::kCreatedUsingApp, str("YES")},
  });
}

// Gives the bytes 0 to n - 1, so bytesUpTo(3) is 00 01 02. From 128 on the cast may give a
// negative char, but the bit pattern stays, and n = 256 yields each byte value once.
std::string bytesUpTo(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    out += static_cast<char>(i);
  }
  return out;
}

// One of every value the writer knows.
Ref<NSDictionary> everyKind() {
  // The values are picked for their edge cases: empty containers, markup characters in both a
  // value and a key, text beyond ASCII, and a date with a fraction of a second. A change here also
  // needs a new every-kind.plist and new expectations in the Python test.
  return dict({
      {"Array", NSArray::arrayWithObjects(
                    {NSNumber::numberWithInt(1), str("two"), NSNumber::numberWithBool(true)})},
      {"Data", NSData::dataWithBytes(bytesUpTo(100))},
      {"Date", NSDate::dateWithTimeIntervalSinceReferenceDate(386512215.75)},
      {"EmptyArray", NSArray::array()},
      {"EmptyDict", dict({})},
      {"EmptyString", str("")},
      {"Escaped", str("a & b < c > d \"q\" 'a'")},
      {"False", NSNumber::numberWithBool(false)},
      {"Integer", NSNumber::numberWithLongLong(-42)},
      {"Large", NSNumber::numberWithDouble(1e300)},
      {"Nested", dict({{"Deeper", dict({{"Data", NSData::dataWithBytes(bytesUpTo(3))}})}})},
      {"RealDouble", NSNumber::numberWithDouble(0.1)},
      {"RealFloat", NSNumber::numberWithFloat(0.1f)},
      {"True", NSNumber::numberWithBool(true)},
      {"Unicode", str("Grüße 😀")},
      {"Zero", NSNumber::numberWithFloat(0.0f)},
      {"key & <key>", str("keys are escaped too")},
  });
}

std::string golden(const char* name) {
  return TestDevice::readHostFile(std::string(VANTREL_SOURCE_DIR) + "/tests/Foundation/golden/" +
                                  name);
}

// plistlib's reading of a file, as JSON: data as a list of byte values, dates as ISO text.
nlohmann::json readByPython(const std::string& hostPath) {
  // The script sits in single quotes for the shell, so it may use only double quotes inside. Bytes
  // and dates have no JSON form, so they are wrapped in a one-key object naming their kind.
  // Booleans are wrapped likewise: true becomes {"bool": true}.
  std::string command =
      "python3 -c 'import datetime, json, plistlib, sys\n"
      "def plain(v):\n"
      "    if isinstance(v, dict): return {k: plain(x) for k, x in v.items()}\n"
      "    if isinstance(v, list): return [plain(x) for x in v]\n"
      "    if isinstance(v, bytes): return {\"data\": list(v)}\n"
      "    if isinstance(v, datetime.datetime): return {\"date\": v.isoformat()}\n"
      "    if isinstance(v, bool): return {\"bool\": v}\n"
      "    return v\n"
      "print(json.dumps(plain(plistlib.load(open(sys.argv[1], \"rb\")))))' '" +
      hostPath + "'";
  // If the pipe cannot be opened, the loop is skipped and the status becomes -1, so the
  // expectation below reports it. A line longer than the buffer arrives in pieces that are joined
  // again.
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    out += buffer;
  }
  int status = pipe != nullptr ? pclose(pipe) : -1;
  EXPECT_EQ(status, 0) << command;
  // No output gives a null JSON value, so the caller's comparisons fail instead of parse throwing
  // on empty text.
  return out.empty() ? nlohmann::json() : nlohmann::json::parse(out);
}

} // namespace

TEST(PropertyListWrite, GoldenFiles) {
  struct Case {
    const char* golden;
    Ref<NSDictionary> dictionary;
  };
  const std::string folder = TestDevice::freshFolder();
  // One name serves both as the file to write and as the golden file to compare it with.
  for (const Case& c :
       {Case{"default-settings.plist", ThemeStore::defaultSettings()},
        Case{"theme-info.plist", themeInfo()}, Case{"every-kind.plist", everyKind()}}) {
    const std::string path = folder + "/" + c.golden;
    ASSERT_TRUE(c.dictionary->writeToFileAtomically(NSString::stringWithUTF8String(path), true));
    EXPECT_EQ(TestDevice::readHostFile(TestDevice::hostPath(path)), golden(c.golden)) << c.golden;
    // And it reads back as it was written.
    Ref<NSDictionary> back = NSDictionary::dictionaryWithContentsOfFile(path);
    if (std::string(c.golden) != "every-kind.plist") { // its date keeps whole seconds only
      EXPECT_TRUE(back->isEqual(c.dictionary.get())) << back->descriptionText();
    }
  }
  // The root may be an array as well as a dictionary, and this spells out the whole header byte
  // for byte.
  EXPECT_EQ(NSPropertyListSerialization::dataWithPropertyList(NSArray::array()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD "
            "PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist "
            "version=\"1.0\">\n<array/>\n</plist>\n");
}

TEST(PropertyListWrite, PythonReadsTheSameValues) {
  const std::string folder = TestDevice::freshFolder();
  ASSERT_TRUE(themeInfo()->writeToFileAtomically(folder + "/theme.plist", true));
  EXPECT_EQ(readByPython(TestDevice::hostPath(folder + "/theme.plist")),
            nlohmann::json::parse(R"({"CreatedUsingApp": "YES", "MessageColorB": 1.0,
              "MessageColorG": 0.5, "MessageColorR": 0.25, "Removable": 1.0, "TitleColorB": 1.0,
              "TitleColorG": 0.5, "TitleColorR": 0.25})"));
  ASSERT_TRUE(
      ThemeStore::defaultSettings()->writeToFileAtomically(folder + "/settings.plist", true));
  EXPECT_EQ(readByPython(TestDevice::hostPath(folder + "/settings.plist")),
            nlohmann::json::parse(R"({"CurrentTheme": "Aqua Shine", "System": "YES"})"));

  ASSERT_TRUE(everyKind()->writeToFileAtomically(folder + "/every.plist", true));
  nlohmann::json every = readByPython(TestDevice::hostPath(folder + "/every.plist"));
  // Builds 0 to 99 as a JSON list, the same shape that list(v) gives for the 100 bytes in the
  // script.
  nlohmann::json data = nlohmann::json::array();
  for (int i = 0; i < 100; ++i) {
    data.push_back(i);
  }
  EXPECT_EQ(every["Array"], nlohmann::json::parse(R"([1, "two", {"bool": true}])"));
  EXPECT_EQ(every["Data"]["data"], data);
  // 386512215 seconds are 4473 days and 45015 seconds after the start of 2001, which is 12:30:15
  // on 1 April 2013. The .75 is dropped, not rounded up.
  EXPECT_EQ(every["Date"]["date"], "2013-04-01T12:30:15");
  EXPECT_EQ(every["EmptyArray"], nlohmann::json::array());
  EXPECT_EQ(every["EmptyDict"], nlohmann::json::object());
  EXPECT_EQ(every["EmptyString"], "");
  EXPECT_EQ(every["Escaped"], "a & b < c > d \"q\" 'a'");
  EXPECT_EQ(every["False"]["bool"], false);
  EXPECT_EQ(every["Integer"], -42);
  EXPECT_EQ(every["Large"].get<double>(), 1e300);
  EXPECT_EQ(every["Nested"]["Deeper"]["Data"]["data"], nlohmann::json::parse("[0, 1, 2]"));
  // Seventeen digits carry every double exactly, and a float's value as a double.
  EXPECT_EQ(every["RealDouble"].get<double>(), 0.1);
  // The float 0.1f widened to a double is about 0.10000000149, so the expected value must be
  // widened the same way. Comparing with 0.1 would fail.
  EXPECT_EQ(every["RealFloat"].get<double>(), static_cast<double>(0.1f));
  EXPECT_EQ(every["True"]["bool"], true);
  EXPECT_EQ(every["Unicode"], "Grüße 😀");
  EXPECT_EQ(every["Zero"].get<double>(), 0.0);
  EXPECT_EQ(every["key & <key>"], "keys are escaped too");
}

TEST(PropertyListWrite, RefusesWhatIsNoPropertyListAndKeepsTheOldFile) {
  const std::string folder = TestDevice::freshFolder();
  const std::string path = folder + "/settings.plist";
  ASSERT_TRUE(ThemeStore::defaultSettings()->writeToFileAtomically(path, true));
  // These bytes are the reference for every refused write below: a refusal must neither empty nor
  // replace the file.
  const std::string before = TestDevice::readHostFile(TestDevice::hostPath(path));

  // Starts with one array and wraps it kMaximumDepth + 1 times, which makes kMaximumDepth + 2
  // nested arrays before the dictionary adds its own level.
  Ref<NSObject> deep = NSArray::array();
  for (int i = 0; i < NSPropertyListSerialization::kMaximumDepth + 1; ++i) {
    deep = NSArray::arrayWithObjects({deep});
  }
  struct Case {
    const char* name;
    Ref<NSDictionary> dictionary;
  };
  // The two size cases pass the limit in different ways. The long string reaches it by its
  // characters alone. In the other, each empty array is written as the 8 characters <array/>, so
  // kMaximumFileSize / 8 of them about fill the limit, and the line breaks and indentation take it
  // over.
  const Case cases[] = {
      {"nil value", dict({{"a", nullptr}})},
      {"an object of no property-list class", dict({{"a", std::make_shared<NSObject>()}})},
      {"nil inside an array", dict({{"a", NSArray::arrayWithObjects({str("x"), nullptr})}})},
      {"nested too deep", dict({{"a", deep}})},
      // XML cannot hold a NUL; writing it would give a file that reads as nothing.
      {"NUL in a string", dict({{"a", NSString::stringWithUTF8String(std::string("a\0b", 3))}})},
      {"NUL in a key", dict({{std::string("a\0b", 3), str("x")}})},
      // The file says it is UTF-8: bytes that are not would make one other readers refuse.
      {"bytes that are not UTF-8", dict({{"a", str("\xff\xfe")}})},
      {"an encoded surrogate", dict({{"a", str("\xed\xa0\x80")}})},
      {"an overlong form", dict({{"a", str("\xc0\xaf")}})},
      {"a key that is not UTF-8", dict({{"caf\xe9", str("x")}})},
      // No reader would take the file back.
      {"larger than a file that reads",
       dict({{"a", NSString::stringWithUTF8String(
                       std::string(NSPropertyListSerialization::kMaximumFileSize, 'x'))}})},
      {"larger by its indentation",
       dict({{"a", NSArray::arrayWithObjects(NSArray::Objects(
                       NSPropertyListSerialization::kMaximumFileSize / 8, NSArray::array()))}})},
  };
  // Both modes are tried because writing in place could damage the old file before the refusal,
  // while an atomic write would not touch it until the end.
  for (const Case& c : cases) {
    EXPECT_FALSE(c.dictionary->writeToFileAtomically(path, true)) << c.name;
    EXPECT_FALSE(c.dictionary->writeToFileAtomically(path, false)) << c.name;
    EXPECT_EQ(TestDevice::readHostFile(TestDevice::hostPath(path)), before) << c.name;
  }
  // A call through an empty Ref is allowed and gives false, as a message to nil does. A null root
  // gives no value at all, which differs from an empty string.
  EXPECT_FALSE(Ref<NSDictionary>()->writeToFileAtomically(path, true));
  EXPECT_FALSE(ThemeStore::defaultSettings()->writeToFileAtomically(nullptr, true));
  EXPECT_EQ(NSPropertyListSerialization::dataWithPropertyList(nullptr), std::nullopt);
}

TEST(PropertyListWrite, DataFilesRoundTrip) {
  const std::string folder = TestDevice::freshFolder();
  // 261 bytes with a NUL at the start and another after byte 255, so code that treats the data as
  // a C string would lose nearly all of it.
  const std::string bytes = bytesUpTo(256) + std::string("\0tail", 5);
  ASSERT_TRUE(NSData::dataWithBytes(bytes)->writeToFileAtomically(folder + "/blob", true));
  EXPECT_EQ(NSData::dataWithContentsOfFile(folder + "/blob")->bytes(), bytes);
  // Eight bytes replace 261 in the same file, so a write that did not cut the file short would
  // leave old bytes after them.
  ASSERT_TRUE(NSData::dataWithBytes("in place")->writeToFileAtomically(folder + "/blob", false));
  EXPECT_EQ(NSData::dataWithContentsOfFile(folder + "/blob")->bytes(), "in place");
  // A folder and a missing file both give null, so a caller can tell them from a file that is
  // empty.
  EXPECT_EQ(NSData::dataWithContentsOfFile(folder), nullptr);
  EXPECT_EQ(NSData::dataWithContentsOfFile(folder + "/none"), nullptr);
}
