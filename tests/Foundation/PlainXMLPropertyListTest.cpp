// The plain XML reader against pugixml's: wherever the plain one gives a value, it is the value
// the general reader gives, and the XML reader as a whole answers as the general one does.
#include "Foundation/NSArray.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSNumber.h"
#include "Foundation/NSString.h"
#include "Foundation/PlainXMLPropertyListReader.h"
#include "Foundation/XMLPropertyListReader.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Equal and of the same classes and number kinds throughout.
bool sameTree(const Ref<NSObject>& a, const Ref<NSObject>& b) {
  if (a == nullptr || b == nullptr) {
    return a == b;
  }
  const NSObject& first = *a;
  const NSObject& second = *b;
  if (typeid(first) != typeid(second)) {
    return false;
  }
  if (auto x = ref_cast<NSNumber>(a)) {
    auto y = ref_cast<NSNumber>(b);
    return x->kind() == y->kind() && x->isUnsigned() == y->isUnsigned() &&
           x->descriptionText() == y->descriptionText();
  }
  if (auto x = ref_cast<NSDictionary>(a)) {
    auto y = ref_cast<NSDictionary>(b);
    if (x->count() != y->count()) {
      return false;
    }
    for (auto i = x->entries().begin(), j = y->entries().begin(); i != x->entries().end();
         ++i, ++j) {
      if (i->first != j->first || !sameTree(i->second, j->second)) {
        return false;
      }
    }
    return true;
  }
  if (auto x = ref_cast<NSArray>(a)) {
    auto y = ref_cast<NSArray>(b);
    if (x->count() != y->count()) {
      return false;
    }
    for (std::size_t i = 0; i < x->count(); ++i) {
      if (!sameTree(x->objectAtIndex(i), y->objectAtIndex(i))) {
        return false;
      }
    }
    return true;
  }
  return a->isEqual(b.get());
}

struct Readings {
  std::optional<PropertyListResult> plain;
  PropertyListResult general = PropertyListResult::failure(PropertyListError::None);
  PropertyListResult whole = PropertyListResult::failure(PropertyListError::None);
};

Readings readEachWay(const std::string& xml) {
  Readings r;
  PropertyListBudget plainBudget(xml.size()), generalBudget(xml.size()), wholeBudget(xml.size());
  r.plain = PlainXMLPropertyListReader::read(xml, plainBudget);
  r.general = XMLPropertyListReader::readWithDOM(xml, generalBudget);
  ByteBuffer bytes(xml);
  r.whole = XMLPropertyListReader::readInPlace(bytes, wholeBudget);
  return r;
}

// The faults a difference would be: a value where pugixml's reader has none or another one,
// or a whole reading that answers otherwise than the general reader.
::testing::AssertionResult agree(const std::string& xml) {
  Readings r = readEachWay(xml);
  if (r.plain && !(r.general.ok() && sameTree(r.plain->value(), r.general.value()))) {
    return ::testing::AssertionFailure()
           << "the plain reader gives another value than pugixml's for: " << xml;
  }
  if (r.whole.error() != r.general.error() ||
      (r.general.ok() && !sameTree(r.whole.value(), r.general.value()))) {
    return ::testing::AssertionFailure() << "the XML reader answers otherwise for: " << xml;
  }
  return ::testing::AssertionSuccess();
}

const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST "
    "1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n";

// A theme's description and its settings as the platform writes them, and more kinds.
const std::string kPlainDocument =
    kHead +
    "<dict>\n\t<key>BackgroundColorB</key>\n\t<real>0.55</real>\n\t<key>Count</key>\n"
    "\t<integer>-12</integer>\n\t<key>CurrentTheme</key>\n\t<string>Aqua Shine</string>\n"
    "\t<key>Data</key>\n\t<data>\n\tAAEC\n\tAw==\n\t</data>\n\t<key>Date</key>\n"
    "\t<date>2013-04-01T12:30:15Z</date>\n\t<key>List</key>\n\t<array>\n\t\t<true/>\n"
    "\t\t<false/>\n\t\t<dict/>\n\t\t<array/>\n\t\t<string/>\n\t</array>\n\t<key>Nested</key>\n"
    "\t<dict>\n\t\t<key>Big</key>\n\t\t<integer>18446744073709551615</integer>\n\t</dict>\n"
    "\t<key>Text</key>\n\t<string>Grüße &gt; 1 > 0</string>\n</dict>\n</plist>\n";

TEST(PlainXMLPropertyList, ReadsThePlatformsOwnFormsAsPugixmlDoes) {
  struct Case {
    const char* name;
    std::string xml;
  };
  const Case cases[] = {
      {"a theme's description",
       kHead + "<dict>\n\t<key>BackgroundColorB</key>\n\t<real>0.55</real>\n\t<key>TitleColorR"
               "</key>\n\t<real>1.0</real>\n</dict>\n</plist>\n"},
      {"settings", kHead + "<dict><key>CurrentTheme</key><string>Aqua Shine</string><key>System"
                           "</key><string>YES</string></dict></plist>"},
      {"no declaration or DOCTYPE", "<plist><dict/></plist>"},
      {"white space first", "\n <plist><true/></plist>"},
      {"declaration in single quotes",
       "<?xml version='1.0' encoding='utf-8'?><plist><true/></plist>"},
      {"declaration without encoding", "<?xml version=\"1.0\"?>\n<plist><false/></plist>"},
      {"space before plist's end", "<plist version=\"1.0\" ><integer>0x1F</integer></plist>"},
      {"line ends of CR LF between elements",
       "<plist>\r\n<dict>\r\n<key>a</key>\r\n<real> 1e3 </real>\r\n</dict>\r\n</plist>\r\n"},
      {"empty key and string", "<plist><dict><key/><string/></dict></plist>"},
      {"white space kept", "<plist><string>  </string></plist>"},
      {"keys out of order and twice",
       "<plist><dict><key>b</key><integer>1</integer><key>a</key><integer>2</integer>"
       "<key>b</key><integer>3</integer></dict></plist>"},
      {"real infinity", "<plist><real>+infinity</real></plist>"},
      {"UTF-8 and '>' in text", "<plist><string>日本語 😀 > ]]></string></plist>"},
  };
  for (const Case& c : cases) {
    Readings r = readEachWay(c.xml);
    EXPECT_TRUE(r.plain.has_value()) << c.name << ": not read as plain";
    EXPECT_TRUE(r.general.ok()) << c.name;
    EXPECT_TRUE(agree(c.xml)) << c.name;
  }
  EXPECT_FALSE(readEachWay(kPlainDocument).plain.has_value()) << "an entity is not plain";
}

// Everything the plain reader leaves to pugixml, readable or not.
TEST(PlainXMLPropertyList, LeavesOtherFormsToTheGeneralReader) {
  struct Case {
    const char* name;
    std::string xml;
  };
  const Case cases[] = {
      {"entity", "<plist><string>a &amp; b</string></plist>"},
      {"CDATA", "<plist><string><![CDATA[<raw>]]></string></plist>"},
      {"comment in text", "<plist><string>a<!-- note -->b</string></plist>"},
      {"comment between elements", "<plist><dict><!-- note --><key>a</key><true/></dict></plist>"},
      {"comment before plist", "<!-- note --><plist><true/></plist>"},
      {"carriage return in text", "<plist><string>a\r\nb</string></plist>"},
      {"NUL in text", std::string("<plist><string>a\0b</string></plist>", 33)},
      {"NUL in the declaration", std::string("<?xml \0?><plist><true/></plist>", 31)},
      {"Latin-1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><string>\xE9"
                           "</string></plist>"},
      {"encoding with spaces", "<?xml version=\"1.0\" encoding = \"UTF-8\"?><plist/>"},
      {"byte-order mark", "\xEF\xBB\xBF<plist><true/></plist>"},
      {"white space before the declaration",
       " <?xml version=\"1.0\" encoding=\"UTF-8\"?><plist><true/></plist>"},
      {"text in true", "<plist><true>no</true></plist>"},
      {"end tag of another element", "<plist><string>a</real></plist>"},
      {"end tag with a space", "<plist><string>a</string ></plist>"},
      {"text after the document", "<plist><true/></plist>x"},
      {"two roots", "<plist><true/><false/></plist>"},
      {"DOCTYPE with a subset", "<!DOCTYPE plist [<!ENTITY e \"x\">]><plist><true/></plist>"},
      {"DOCTYPE with '>' in quotes", "<!DOCTYPE plist \"a>b\"><plist><true/></plist>"},
      {"attribute on dict", "<plist><dict a=\"1\"/></plist>"},
      {"attributes run together", "<plist a=\"1\"b=\"2\"><true/></plist>"},
      {"not a real", "<plist><real>x</real></plist>"},
      {"unknown element", "<plist><number>1</number></plist>"},
      {"key without value", "<plist><dict><key>a</key></dict></plist>"},
      {"value without key", "<plist><dict><true/></dict></plist>"},
      {"unclosed", "<plist><dict><key>a</key><true/>"},
      {"empty plist", "<plist/>"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(readEachWay(c.xml).plain.has_value()) << c.name << ": read as plain";
    EXPECT_TRUE(agree(c.xml)) << c.name;
  }
  std::string deep = "<plist>";
  for (int i = 0; i < 600; ++i) {
    deep += "<array>";
  }
  EXPECT_FALSE(readEachWay(deep).plain.has_value());
  EXPECT_TRUE(agree(deep));
}

// Changes to a plain document, each read every way: the bytes XML gives meaning to, the ends
// of lines, entities, comments and CDATA put in, or bytes taken out or written over.
TEST(PlainXMLPropertyList, AgreesWithPugixmlOnChangedDocuments) {
  std::vector<std::string> pieces = {"&amp;", "&#65;", "<!--x-->", "<![CDATA[y]]>", "</", "/>"};
  static constexpr char kBytes[] = "<>/!?&;\"'=[]-\r\n\t \0axkd#";
  for (char c : std::string(kBytes, sizeof kBytes - 1)) { // the NUL inside, not the last
    pieces.emplace_back(1, c);
  }
  std::mt19937 random(20);
  int plain = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string xml = kPlainDocument;
    xml.erase(xml.find("&gt;"), 4); // plain, then changed
    for (int change = 0; change < 1 + i % 3; ++change) {
      std::size_t at = random() % (xml.size() + 1);
      const std::string& piece = pieces[random() % pieces.size()];
      switch (random() % 3) {
      case 0:
        xml.insert(at, piece);
        break;
      case 1:
        xml.erase(at, 1);
        break;
      default:
        xml.replace(at, piece.size(), piece);
      }
    }
    ASSERT_TRUE(agree(xml));
    plain += readEachWay(xml).plain.has_value() ? 1 : 0;
  }
  // Most changes fall inside text, where the document stays plain.
  EXPECT_GT(plain, 2000);
}

} // namespace
