#include "NSPropertyListSerialization.h"

#include "BinaryPropertyListReader.h"
#include "DeviceRoot.h"
#include "NSString.h"
#include "OpenStepPropertyListReader.h"
#include "PropertyListText.h"
#include "XMLPropertyListReader.h"
#include "XMLPropertyListWriter.h"

#include <cerrno>

namespace {

// XML starts, after any byte-order mark and white space, with "<?", "<!" or "<plist"; OpenStep
// data ("<0fbd>") and typed values ("<*I1>") start with '<' too.
bool looksLikeXML(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    bytes.remove_prefix(3);
  }
  std::size_t start = bytes.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) {
    return false;
  }
  bytes.remove_prefix(start);
  return bytes.substr(0, 2) == "<?" || bytes.substr(0, 2) == "<!" || bytes.substr(0, 6) == "<plist";
}

enum class Format { Binary, XML, OpenStep };

// The format is told by the first bytes of UTF-8 text (or binary).
Format formatOf(std::string_view bytes) {
  if (bytes.substr(0, 6) == "bplist") {
    return Format::Binary;
  }
  return looksLikeXML(bytes) ? Format::XML : Format::OpenStep;
}

} // namespace

PropertyListResult NSPropertyListSerialization::propertyListWithData(std::string_view bytes) {
  if (bytes.size() > kMaximumFileSize) {
    return PropertyListResult::failure(PropertyListError::TooLarge);
  }
  PropertyListBudget budget(bytes.size());
  if (PropertyListText::isUTF16(bytes)) {
    if (bytes.size() % 2 != 0) {
      return PropertyListResult::failure(PropertyListError::Malformed);
    }
    // XML tells its reader its own encoding; old-style text is read as its UTF-8.
    std::string text = PropertyListText::utf8FromUTF16(bytes.substr(2), bytes[0] == '\xFE');
    return looksLikeXML(text) ? XMLPropertyListReader::read(bytes, budget)
                              : OpenStepPropertyListReader::read(text, budget);
  }
  switch (formatOf(bytes)) {
  case Format::Binary:
    return BinaryPropertyListReader::read(bytes, budget);
  case Format::XML:
    return XMLPropertyListReader::read(bytes, budget);
  case Format::OpenStep:
    break;
  }
  return OpenStepPropertyListReader::read(bytes, budget);
}

PropertyListResult
NSPropertyListSerialization::propertyListWithContentsOfFile(const Ref<NSString>& path) {
  ByteBuffer bytes;
  if (path == nullptr || !DeviceRoot::readFile(path->string(), kMaximumFileSize, &bytes)) {
    return PropertyListResult::failure(errno == EFBIG && path != nullptr
                                           ? PropertyListError::TooLarge
                                           : PropertyListError::Missing);
  }
  // The bytes are ours to change: XML is parsed where it lies.
  if (!PropertyListText::isUTF16(bytes.view()) && formatOf(bytes.view()) == Format::XML) {
    PropertyListBudget budget(bytes.size());
    return XMLPropertyListReader::readInPlace(bytes, budget);
  }
  return propertyListWithData(bytes.view());
}

std::optional<std::string>
NSPropertyListSerialization::dataWithPropertyList(const Ref<NSObject>& plist) {
  return XMLPropertyListWriter::write(plist.get());
}
