#include "XMLPropertyListWriter.h"

#include "Base64.h"
#include "NSArray.h"
#include "NSData.h"
#include "NSDate.h"
#include "NSDictionary.h"
#include "NSNumber.h"
#include "NSPropertyListSerialization.h"
#include "NSString.h"
#include "PropertyListText.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

void appendEscaped(std::string* out, std::string_view text) {
  for (char c : text) {
    switch (c) {
    case '&':
      *out += "&amp;";
      break;
    case '<':
      *out += "&lt;";
      break;
    case '>':
      *out += "&gt;";
      break;
    case '\r':
      // A reader turns a raw carriage return into a line feed.
      *out += "&#13;";
      break;
    default:
      *out += c;
    }
  }
}

// XML 1.0 has no way to hold NUL or the other control characters but tab, line feed and
// carriage return, not even as references, and the file is declared UTF-8: such text, or bytes
// that are not UTF-8, would make a file that other readers refuse.
bool storable(std::string_view text) {
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      return false;
    }
  }
  return PropertyListText::isWellFormedUTF8(text);
}

void element(std::string* out, int level, std::string_view tag, std::string_view text) {
  out->append(static_cast<std::size_t>(level), '\t');
  *out += "<";
  *out += tag;
  *out += ">";
  appendEscaped(out, text);
  *out += "</";
  *out += tag;
  *out += ">\n";
}

std::string realText(double v) {
  if (std::isnan(v)) {
    return "nan";
  }
  if (std::isinf(v)) {
    return v > 0 ? "+infinity" : "-infinity";
  }
  if (v == 0) {
    return std::signbit(v) ? "-0.0" : "0.0";
  }
  return NSNumber::textOfReal(v, 17);
}

bool writeObject(std::string* out, const NSObject* o, int level) {
  // Past the size a reader takes, the file could never be read again: stop at once.
  if (o == nullptr || level > NSPropertyListSerialization::kMaximumDepth ||
      out->size() > NSPropertyListSerialization::kMaximumFileSize) {
    return false;
  }
  const std::string indent(static_cast<std::size_t>(level), '\t');
  if (const auto* s = dynamic_cast<const NSString*>(o)) {
    if (!storable(s->string())) {
      return false;
    }
    element(out, level, "string", s->string());
  } else if (const auto* n = dynamic_cast<const NSNumber*>(o)) {
    if (n->kind() == NSNumber::Kind::Boolean) {
      *out += indent + (n->boolValue() ? "<true/>\n" : "<false/>\n");
    } else if (n->isReal()) {
      element(out, level, "real", realText(n->doubleValue()));
    } else {
      element(out, level, "integer",
              n->isUnsigned() ? std::to_string(n->unsignedLongLongValue())
                              : std::to_string(n->longLongValue()));
    }
  } else if (const auto* d = dynamic_cast<const NSData*>(o)) {
    // Lines as wide as the platform writes them, at the element's own indentation.
    std::size_t width = static_cast<std::size_t>(std::max(16, 76 - 8 * level));
    std::string lines = Base64::encodeLines(d->bytes(), width);
    *out += indent + "<data>\n";
    for (std::size_t start = 0; start < lines.size();) {
      std::size_t end = lines.find('\n', start);
      *out += indent;
      out->append(lines, start, end + 1 - start);
      start = end + 1;
    }
    *out += indent + "</data>\n";
  } else if (const auto* date = dynamic_cast<const NSDate*>(o)) {
    // A date that four year digits cannot hold, or no date at all (NaN), would be written as
    // another one.
    double seconds = date->timeIntervalSinceReferenceDate();
    std::string text = PropertyListText::formatDate(seconds);
    std::optional<double> back = PropertyListText::parseDate(text);
    if (!std::isfinite(seconds) || !back || std::fabs(*back - std::floor(seconds)) > 0.5) {
      return false;
    }
    element(out, level, "date", text);
  } else if (const auto* a = dynamic_cast<const NSArray*>(o)) {
    if (a->count() == 0) {
      *out += indent + "<array/>\n";
      return true;
    }
    *out += indent + "<array>\n";
    for (const Ref<NSObject>& member : *a) {
      if (!writeObject(out, member.get(), level + 1)) {
        return false;
      }
    }
    *out += indent + "</array>\n";
  } else if (const auto* dict = dynamic_cast<const NSDictionary*>(o)) {
    if (dict->count() == 0) {
      *out += indent + "<dict/>\n";
      return true;
    }
    *out += indent + "<dict>\n";
    for (const auto& [key, member] : dict->entries()) {
      if (!storable(key)) {
        return false;
      }
      element(out, level + 1, "key", key);
      if (!writeObject(out, member.get(), level + 1)) {
        return false;
      }
    }
    *out += indent + "</dict>\n";
  } else {
    return false;
  }
  return true;
}

} // namespace

std::optional<std::string> XMLPropertyListWriter::write(const NSObject* root) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                    "<plist version=\"1.0\">\n";
  if (!writeObject(&out, root, 0)) {
    return std::nullopt;
  }
  out += "</plist>\n";
  if (out.size() > NSPropertyListSerialization::kMaximumFileSize) {
    return std::nullopt;
  }
  return out;
}
