/*
 * Turns the bytes of an XML property list into an object tree, or gives the reason there is none.
 * The reader for the plain shape goes first; when it gives nothing, the budget is wound back and
 * pugixml builds a DOM. convert() checks the plist element and its single root, then a Converter
 * walks down from that root: value() hands containers to dictionary() and array(), which call
 * value() again for their members. One budget and one XMLPropertyListValues serve the whole walk,
 * and the first failure ends it.
 */
#include "XMLPropertyListReader.h"

#include "NSArray.h"
#include "NSDictionary.h"
#include "NSPropertyListSerialization.h"
#include "PlainXMLPropertyListReader.h"
#include "XMLPropertyListValues.h"

#include <cstring>
#include <optional>
#include <pugixml.hpp>

namespace {

// Empty text counts as blank, and pugixml gives empty text for a node without a value, so an
// element with no text passes.
bool isBlank(const char* text) {
  return std::strspn(text, " \t\r\n") == std::strlen(text);
}

bool isText(const pugi::xml_node& node) {
  pugi::xml_node_type type = node.type();
  return type == pugi::node_pcdata || type == pugi::node_cdata;
}

// The character data of an element; nothing when it holds elements. The parser keeps text
// that comes first in the element itself (parse_embed_pcdata), so text in one piece (the usual
// case) is viewed where it lies; pieces split by comments or CDATA are joined in *joined.
std::optional<std::string_view> textOf(const pugi::xml_node& element, std::string* joined) {
  std::string_view first = element.value();
  if (!element.first_child()) {
    return first;
  }
  // With ab, a comment and then cd, the element holds ab, a child node holds cd, and the result is
  // abcd. Assigning drops what an earlier key left in the string.
  joined->assign(first);
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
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

PropertyListResult tooLarge() {
  return PropertyListResult::failure(PropertyListError::TooLarge);
}

// Makes the objects of one property list.
class Converter {
public:
  Converter(std::size_t documentBytes, PropertyListBudget& budget)
      : budget_(budget), values_(documentBytes, budget) {}
  PropertyListResult value(const pugi::xml_node& node, int depth);

private:
  PropertyListResult dictionary(const pugi::xml_node& node, int depth);
  PropertyListResult array(const pugi::xml_node& node, int depth);

  PropertyListBudget& budget_;
  XMLPropertyListValues values_;
};

// The depth is the number of containers around this node, 0 for the root, so kMaximumDepth
// containers may nest and one more is refused. The object is charged here, for containers and
// scalars alike, before it is made; text, data and keys later add only their bytes.
PropertyListResult Converter::value(const pugi::xml_node& node, int depth) {
  if (!budget_.charge(1, 0)) {
    return tooLarge();
  }
  std::string_view tag = node.name();
  if (tag == "dict" || tag == "array") {
    if (depth >= NSPropertyListSerialization::kMaximumDepth) {
      return PropertyListResult::failure(PropertyListError::TooDeep);
    }
    return tag == "dict" ? dictionary(node, depth + 1) : array(node, depth + 1);
  }
  if (tag == "true" || tag == "false") {
    return values_.boolean(tag == "true");
  }
  std::string joined;
  std::optional<std::string_view> text = textOf(node, &joined);
  return text ? values_.scalar(tag, *text) : malformed();
}

PropertyListResult Converter::dictionary(const pugi::xml_node& node, int depth) {
  // Text ahead of the first child lies in the element itself, where the loop over the children
  // would not meet it.
  if (!isBlank(node.value())) {
    return malformed();
  }
  NSDictionary::Storage entries;
  std::size_t elements = 0;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    elements += child.type() == pugi::node_element ? 1 : 0;
  }
  // Keys and values alternate, so six elements make three entries.
  entries.reserve(elements / 2);
  std::string joinedKey;
  std::optional<std::string_view> key;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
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
    // While no key is held, the next element has to be one; otherwise it is the held key's value.
    // Of two keys in a row, the second goes to value(), where scalar() refuses its tag.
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
    if (!budget_.charge(0, key->size())) {
      return tooLarge();
    }
    // The key is copied because its view points into the DOM or into joinedKey, which a later key
    // may overwrite. Repeated keys are not looked for here: each goes to NSDictionary, in document
    // order.
    entries.emplace_back(std::string(*key), std::move(member).value());
    key.reset();
  }
  if (key) {
    return malformed(); // a key without its value
  }
  return PropertyListResult::success(std::make_shared<NSDictionary>(std::move(entries)));
}

PropertyListResult Converter::array(const pugi::xml_node& node, int depth) {
  if (!isBlank(node.value())) {
    return malformed();
  }
  NSArray::Objects objects;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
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
    objects.push_back(std::move(member).value());
  }
  return PropertyListResult::success(NSArray::arrayWithObjects(std::move(objects)));
}

// Whitespace-only text is kept where it is an element's only content: <string> </string>.
// Text that comes first is kept in its element, not in a node of its own.
constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;

PropertyListResult convert(const pugi::xml_document& document, pugi::xml_parse_result parsed,
                           std::size_t documentBytes, PropertyListBudget& budget) {
  if (!parsed) {
    return malformed();
  }
  // Without a document element this is a null node with an empty name, which fails the same test.
  pugi::xml_node plist = document.document_element();
  if (std::string_view(plist.name()) != "plist" || !isBlank(plist.value())) {
    return malformed();
  }
  pugi::xml_node root;
  for (pugi::xml_node child = plist.first_child(); child; child = child.next_sibling()) {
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
  return Converter(documentBytes, budget).value(root, 0);
}

} // namespace

PropertyListResult XMLPropertyListReader::read(std::string_view bytes, PropertyListBudget& budget) {
  if (std::optional<PropertyListResult> plain = PlainXMLPropertyListReader::read(bytes, budget)) {
    return std::move(*plain);
  }
  // What the plain reader charged before it gave up would otherwise count twice.
  budget.restart();
  return readWithDOM(bytes, budget);
}

PropertyListResult XMLPropertyListReader::readInPlace(ByteBuffer& bytes,
                                                      PropertyListBudget& budget) {
  // This has to come before the in-place parse, which changes the bytes.
  if (std::optional<PropertyListResult> plain =
          PlainXMLPropertyListReader::read(bytes.view(), budget)) {
    return std::move(*plain);
  }
  budget.restart();
  pugi::xml_document document;
  // The DOM points into these bytes, so they have to outlive the document; the objects made from
  // it hold copies. The document is passed by reference, so it is loaded by the time convert()
  // looks at it.
  return convert(document, document.load_buffer_inplace(bytes.data(), bytes.size(), kParseOptions),
                 bytes.size(), budget);
}

// Charges on top of what the budget already holds, so a caller that has used it restarts it first.
PropertyListResult XMLPropertyListReader::readWithDOM(std::string_view bytes,
                                                      PropertyListBudget& budget) {
  pugi::xml_document document;
  return convert(document, document.load_buffer(bytes.data(), bytes.size(), kParseOptions),
                 bytes.size(), budget);
}
