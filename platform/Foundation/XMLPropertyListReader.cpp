#include "XMLPropertyListReader.h"

#include "Base64.h"
#include "NSArray.h"
#include "NSData.h"
#include "NSDate.h"
#include "NSDictionary.h"
#include "NSNumber.h"
#include "NSPropertyListSerialization.h"
#include "NSString.h"
#include "PropertyListText.h"

#include <cstring>
#include <optional>
#include <pugixml.hpp>

namespace {

bool isBlank(const char* text) {
  return std::strspn(text, " \t\r\n") == std::strlen(text);
}

bool isText(const pugi::xml_node& node) {
  pugi::xml_node_type type = node.type();
  return type == pugi::node_pcdata || type == pugi::node_cdata;
}

// The character data of an element; nothing when it holds elements. Text in one piece (the
// usual case) is viewed where it lies; pieces split by comments or CDATA are joined in *joined.
std::optional<std::string_view> textOf(const pugi::xml_node& element, std::string* joined) {
  pugi::xml_node first = element.first_child();
  if (first && !first.next_sibling() && isText(first)) {
    return std::string_view(first.value());
  }
  joined->clear();
  for (const pugi::xml_node& child : element.children()) {
    if (isText(child)) {
      *joined += child.value();
    } else if (child.type() == pugi::node_element) {
      return std::nullopt;
    }
  }
  return std::string_view(*joined);
}

PropertyListResult malformed() {
  return PropertyListResult::failure(PropertyListError::Malformed);
}

class Converter {
public:
  PropertyListResult value(const pugi::xml_node& node, int depth);

private:
  PropertyListResult dictionary(const pugi::xml_node& node, int depth);
  PropertyListResult array(const pugi::xml_node& node, int depth);
  PropertyListResult scalar(std::string_view tag, std::string_view text);

  std::size_t objects_ = 0;
};

PropertyListResult Converter::value(const pugi::xml_node& node, int depth) {
  if (++objects_ > NSPropertyListSerialization::kMaximumObjects) {
    return PropertyListResult::failure(PropertyListError::TooLarge);
  }
  std::string_view tag = node.name();
  if (tag == "dict" || tag == "array") {
    if (depth >= NSPropertyListSerialization::kMaximumDepth) {
      return PropertyListResult::failure(PropertyListError::TooDeep);
    }
    return tag == "dict" ? dictionary(node, depth + 1) : array(node, depth + 1);
  }
  if (tag == "true" || tag == "false") {
    return PropertyListResult::success(NSNumber::numberWithBool(tag == "true"));
  }
  std::string joined;
  std::optional<std::string_view> text = textOf(node, &joined);
  return text ? scalar(tag, *text) : malformed();
}

PropertyListResult Converter::dictionary(const pugi::xml_node& node, int depth) {
  NSDictionary::Storage entries;
  std::size_t elements = 0;
  for (const pugi::xml_node& child : node.children()) {
    elements += child.type() == pugi::node_element ? 1 : 0;
  }
  entries.reserve(elements / 2);
  std::string joinedKey;
  std::optional<std::string_view> key;
  for (const pugi::xml_node& child : node.children()) {
    pugi::xml_node_type type = child.type();
    if (type == pugi::node_pcdata || type == pugi::node_cdata) {
      if (!isBlank(child.value())) {
        return malformed();
      }
      continue;
    }
    if (type != pugi::node_element) {
      continue; // comments and processing instructions
    }
    if (!key) {
      if (std::string_view(child.name()) != "key" || !(key = textOf(child, &joinedKey))) {
        return malformed();
      }
      continue;
    }
    PropertyListResult member = value(child, depth);
    if (!member.ok()) {
      return member;
    }
    entries.emplace_back(std::string(*key), member.value());
    key.reset();
  }
  if (key) {
    return malformed(); // a key without its value
  }
  return PropertyListResult::success(std::make_shared<NSDictionary>(std::move(entries)));
}

PropertyListResult Converter::array(const pugi::xml_node& node, int depth) {
  NSArray::Objects objects;
  for (const pugi::xml_node& child : node.children()) {
    if (isText(child)) {
      if (!isBlank(child.value())) {
        return malformed();
      }
      continue;
    }
    if (child.type() != pugi::node_element) {
      continue;
    }
    PropertyListResult member = value(child, depth);
    if (!member.ok()) {
      return member;
    }
    objects.push_back(member.value());
  }
  return PropertyListResult::success(NSArray::arrayWithObjects(std::move(objects)));
}

PropertyListResult Converter::scalar(std::string_view tag, std::string_view text) {
  if (tag == "string") {
    return PropertyListResult::success(NSString::stringWithUTF8String(text));
  }
  if (tag == "integer") {
    std::optional<long long> v = PropertyListText::parseInteger(text);
    return v ? PropertyListResult::success(NSNumber::numberWithLongLong(*v)) : malformed();
  }
  if (tag == "real") {
    std::optional<double> v = PropertyListText::parseReal(text);
    return v ? PropertyListResult::success(NSNumber::numberWithDouble(*v)) : malformed();
  }
  if (tag == "data") {
    std::optional<std::string> bytes = Base64::decode(text);
    return bytes ? PropertyListResult::success(NSData::dataWithBytes(*bytes)) : malformed();
  }
  if (tag == "date") {
    std::optional<double> seconds = PropertyListText::parseDate(text);
    return seconds ? PropertyListResult::success(
                         NSDate::dateWithTimeIntervalSinceReferenceDate(*seconds))
                   : malformed();
  }
  return malformed();
}

} // namespace

PropertyListResult XMLPropertyListReader::read(std::string_view bytes) {
  pugi::xml_document document;
  // Whitespace-only text is kept where it is an element's only content: <string> </string>.
  pugi::xml_parse_result parsed = document.load_buffer(
      bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
  if (!parsed) {
    return malformed();
  }
  pugi::xml_node plist = document.document_element();
  if (std::string_view(plist.name()) != "plist") {
    return malformed();
  }
  pugi::xml_node root;
  for (const pugi::xml_node& child : plist.children()) {
    if (child.type() == pugi::node_element) {
      if (root) {
        return malformed(); // one root object only
      }
      root = child;
    } else if (isText(child) && !isBlank(child.value())) {
      return malformed();
    }
  }
  if (!root) {
    return malformed();
  }
  return Converter().value(root, 0);
}
