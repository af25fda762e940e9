#include "PlainXMLPropertyListReader.h"

#include "NSArray.h"
#include "NSDictionary.h"
#include "NSPropertyListSerialization.h"
#include "XMLPropertyListValues.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// What a byte may do in the plain shape, looked up once per byte.
enum ByteClass : unsigned char {
  kSpace = 1,
  // Ends an element's plain text or spoils it: markup, an entity, a carriage return (pugixml
  // turns CR LF into LF), a control byte (a NUL ends pugixml's reading early).
  kTextStop = 2,
  // Not plain inside the declaration, and the DOCTYPE's.
  kPrologStop = 4,
  kDoctypeStop = 8,
};

constexpr std::array<unsigned char, 256> kByteClasses = [] {
  std::array<unsigned char, 256> classes{};
  for (int c = 0; c < 0x20; ++c) {
    classes[c] = kTextStop | kPrologStop | kDoctypeStop;
  }
  for (unsigned char c : {' ', '\t', '\r', '\n'}) {
    classes[c] = kSpace;
  }
  classes['\r'] |= kTextStop;
  for (unsigned char c : {'<', '&'}) {
    classes[c] = kTextStop | kPrologStop | kDoctypeStop;
  }
  classes['>'] = kPrologStop | kDoctypeStop;
  for (unsigned char c : {'[', ']', '\''}) {
    classes[c] = kDoctypeStop;
  }
  return classes;
}();

bool is(char c, ByteClass byteClass) {
  return (kByteClasses[static_cast<unsigned char>(c)] & byteClass) != 0;
}

bool isLower(char c) {
  return c >= 'a' && c <= 'z';
}

bool isNameChar(char c) {
  return isLower(c) || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
         c == '.' || c == '-';
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if ((a[i] | 0x20) != (b[i] | 0x20)) {
      return false;
    }
  }
  return true;
}

// Reads one document of the plain shape; every "false" means "not plain: ask the general
// reader", whether the document is of another shape or does not read at all.
class Parser {
  static constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  static constexpr std::string_view kDoctype =
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">";
  static constexpr std::size_t kRootEntries = 16;

public:
  Parser(std::string_view bytes, PropertyListBudget& budget)
      : at_(bytes.data()), end_(bytes.data() + bytes.size()), budget_(budget),
        values_(bytes.size(), budget) {}

  bool document(Ref<NSObject>* root) {
    // The platform's own first lines are recognised whole.
    if (!skip(kDeclaration) && !declaration()) {
      return false;
    }
    skipSpace();
    if (!skip(kDoctype) && !doctype()) {
      return false;
    }
    skipSpace();
    if (!skip("<plist") || !plistAttributes()) {
      return false;
    }
    skipSpace();
    if (!value(root, 0)) {
      return false;
    }
    skipSpace();
    if (!skip("</plist>")) {
      return false;
    }
    skipSpace();
    return at_ == end_;
  }

private:
  bool skip(std::string_view text) {
    if (static_cast<std::size_t>(end_ - at_) < text.size() ||
        std::memcmp(at_, text.data(), text.size()) != 0) {
      return false;
    }
    at_ += text.size();
    return true;
  }

  void skipSpace() {
    while (at_ != end_ && is(*at_, kSpace)) {
      ++at_;
    }
  }

  // "<?xml ...?>" first of all, or none; pugixml reads text in any encoding the declaration
  // names but UTF-8 as that encoding, so any other name is not plain.
  bool declaration() {
    if (!skip("<?xml")) {
      return true;
    }
    if (at_ == end_ || !is(*at_, kSpace)) {
      return false;
    }
    const char* start = at_;
    for (; at_ != end_ && !(*at_ == '?' && at_ + 1 != end_ && at_[1] == '>'); ++at_) {
      if (is(*at_, kPrologStop)) {
        return false;
      }
    }
    if (at_ == end_) {
      return false;
    }
    std::string_view inside(start, static_cast<std::size_t>(at_ - start));
    if (std::size_t name = inside.find("encoding"); name != std::string_view::npos) {
      std::string_view value = inside.substr(name + 8);
      if (value.size() < 8 || value[0] != '=' || (value[1] != '"' && value[1] != '\'') ||
          value[7] != value[1] || !equalsIgnoringCase(value.substr(2, 5), "utf-8")) {
        return false;
      }
    }
    at_ += 2;
    return true;
  }

  // "<!DOCTYPE ...>" with no internal subset, or none.
  bool doctype() {
    if (!skip("<!DOCTYPE")) {
      return true;
    }
    // Quotes in pairs: none of them hides the '>' that ends it.
    std::size_t quotes = 0;
    for (; at_ != end_ && *at_ != '>'; ++at_) {
      if (is(*at_, kDoctypeStop)) {
        return false;
      }
      quotes += *at_ == '"' ? 1 : 0;
    }
    if (at_ == end_ || quotes % 2 != 0) {
      return false;
    }
    ++at_;
    return true;
  }

  // Attributes (name="value") that are read past.
  bool plistAttributes() {
    for (;;) {
      if (at_ == end_) {
        return false;
      }
      if (*at_ == '>') {
        ++at_;
        return true;
      }
      if (!is(*at_, kSpace)) {
        return false;
      }
      skipSpace();
      if (at_ != end_ && *at_ == '>') {
        continue;
      }
      const char* name = at_;
      while (at_ != end_ && isNameChar(*at_)) {
        ++at_;
      }
      if (at_ == name || !isNameChar(*name) || (*name >= '0' && *name <= '9') || *name == '-' ||
          *name == '.' || end_ - at_ < 2 || at_[0] != '=' || (at_[1] != '"' && at_[1] != '\'')) {
        return false;
      }
      char quote = at_[1];
      at_ += 2;
      while (at_ != end_ && *at_ != quote) {
        if (*at_ == '<' || *at_ == '&' || static_cast<unsigned char>(*at_) < 0x20) {
          return false;
        }
        ++at_;
      }
      if (at_ == end_) {
        return false;
      }
      ++at_;
    }
  }

  // "<name>" or "<name/>" of lower-case letters.
  bool openTag(std::string_view* name, bool* empty) {
    if (at_ == end_ || *at_ != '<') {
      return false;
    }
    const char* start = ++at_;
    while (at_ != end_ && isLower(*at_)) {
      ++at_;
    }
    *name = std::string_view(start, static_cast<std::size_t>(at_ - start));
    if (at_ != end_ && *at_ == '>') {
      ++at_;
      *empty = false;
      return !name->empty();
    }
    *empty = true;
    return !name->empty() && skip("/>");
  }

  bool closeTag(std::string_view name) { return skip("</") && skip(name) && skip(">"); }

  // An element's text up to its end tag, as it stands: nothing to decode or join.
  bool text(std::string_view name, bool empty, std::string_view* out) {
    if (empty) {
      *out = {};
      return true;
    }
    const char* start = at_;
    while (at_ != end_ && !is(*at_, kTextStop)) {
      ++at_;
    }
    *out = std::string_view(start, static_cast<std::size_t>(at_ - start));
    return at_ != end_ && *at_ == '<' && closeTag(name);
  }

  bool value(Ref<NSObject>* out, int depth) {
    std::string_view name;
    bool empty = false;
    if (!openTag(&name, &empty) || !budget_.charge(1, 0)) {
      return false;
    }
    if (name == "dict" || name == "array") {
      if (depth >= NSPropertyListSerialization::kMaximumDepth) {
        return false;
      }
      return name == "dict" ? dictionary(out, empty, depth + 1) : array(out, empty, depth + 1);
    }
    PropertyListResult made = PropertyListResult::failure(PropertyListError::Malformed);
    if (name == "true" || name == "false") {
      if (!empty) {
        return false;
      }
      made = values_.boolean(name == "true");
    } else {
      std::string_view content;
      if (!text(name, empty, &content)) {
        return false;
      }
      made = values_.scalar(name, content);
    }
    if (!made.ok()) {
      return false;
    }
    *out = std::move(made).value();
    return true;
  }

  bool dictionary(Ref<NSObject>* out, bool empty, int depth) {
    NSDictionary::Storage entries;
    if (!empty && depth == 1) {
      // The root's entries in one allocation when there are a few (an entry is 18 bytes at
      // least); a larger one grows.
      entries.reserve(std::min<std::size_t>(kRootEntries, (end_ - at_) / 24));
    }
    while (!empty) {
      skipSpace();
      if (skip("</dict>")) {
        break;
      }
      std::string_view name, key;
      bool emptyKey = false;
      if (!openTag(&name, &emptyKey) || name != "key" || !text(name, emptyKey, &key)) {
        return false;
      }
      skipSpace();
      Ref<NSObject> member;
      if (!value(&member, depth) || !budget_.charge(0, key.size())) {
        return false;
      }
      entries.emplace_back(std::string(key), std::move(member));
    }
    *out = std::make_shared<NSDictionary>(std::move(entries));
    return true;
  }

  bool array(Ref<NSObject>* out, bool empty, int depth) {
    NSArray::Objects objects;
    while (!empty) {
      skipSpace();
      if (skip("</array>")) {
        break;
      }
      Ref<NSObject> member;
      if (!value(&member, depth)) {
        return false;
      }
      objects.push_back(std::move(member));
    }
    *out = NSArray::arrayWithObjects(std::move(objects));
    return true;
  }

  const char* at_;
  const char* end_;
  PropertyListBudget& budget_;
  XMLPropertyListValues values_;
};

} // namespace

std::optional<PropertyListResult> PlainXMLPropertyListReader::read(std::string_view bytes,
                                                                   PropertyListBudget& budget) {
  Ref<NSObject> root;
  if (!Parser(bytes, budget).document(&root)) {
    return std::nullopt;
  }
  return PropertyListResult::success(std::move(root));
}
