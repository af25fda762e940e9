#include "NSDescription.h"

#include "NSString.h"

#include <cctype>

std::string NSDescription::quoted(const std::string& text) {
  bool plain = !text.empty();
  for (unsigned char c : text) {
    if (!(std::isalnum(c) || c == '_' || c == '.' || c == '$' || c == '/' || c == ':')) {
      plain = false;
    }
  }
  if (plain) {
    return text;
  }
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
    }
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

std::string NSDescription::nested(const Ref<NSObject>& object) {
  if (object == nullptr) {
    return "(null)";
  }
  if (dynamic_cast<const NSString*>(object.get()) != nullptr) {
    return quoted(object->descriptionText());
  }
  std::string text = object->descriptionText();
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '\n') {
      out += "    ";
    }
  }
  return out;
}
