/*
 * Writes arrays, dictionaries and data as indented text, cut off at kMaximumLength. of() keeps a
 * stack of open containers and handles one member or one closing bracket per turn: open() pushes a
 * nested container, and other members go to Text::member(). All output passes through Text, which
 * drops what exceeds the limit, so the loops test full() only to stop early.
 */
#include "NSDescription.h"

#include "NSArray.h"
#include "NSData.h"
#include "NSDictionary.h"
#include "NSString.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace {

// Collects text up to the limit; what would pass it is dropped.
class Text {
public:
  bool full() const { return out_.size() >= NSDescription::kMaximumLength; }
  std::size_t room() const { return NSDescription::kMaximumLength - out_.size(); }
  void append(std::string_view text) { out_.append(text.substr(0, room())); }
  void append(char c) {
    if (!full()) {
      out_ += c;
    }
  }
  void indent(std::size_t level) { out_.append(std::min(4 * level, room()), ' '); }
  // The text, without a character cut in two at the limit.
  std::string take();

  // A member's text: strings quoted when needed, other text indented after each line break.
  void member(const NSObject* object, std::size_t level);
  void quoted(std::string_view text);
  void data(std::string_view bytes);

private:
  std::string out_;
};

std::string Text::take() {
  if (full()) {
    std::size_t start = out_.size() - 1;
    // Steps back over UTF-8 continuation bytes to the last character's first byte, whose value
    // tells its length. With two bytes of a three-byte character kept, start + 3 is one past the
    // size, so both bytes go.
    while (start > 0 && (static_cast<unsigned char>(out_[start]) & 0xC0) == 0x80) {
      --start;
    }
    auto lead = static_cast<unsigned char>(out_[start]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (start + length > out_.size()) {
      out_.resize(start);
    }
  }
  return std::move(out_);
}

void Text::quoted(std::string_view text) {
  // An empty string is not plain: unquoted it would leave nothing to see.
  bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '.' || c == '$' || c == '/' || c == ':';
  });
  if (plain) {
    append(text);
    return;
  }
  append('"');
  for (std::size_t i = 0; i < text.size() && !full(); ++i) {
    char c = text[i];
    if (c == '"' || c == '\\') {
      append('\\');
    }
    if (c == '\n') {
      append("\\n");
    } else {
      append(c);
    }
  }
  append('"');
}

void Text::data(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  append('<');
  for (std::size_t i = 0; i < bytes.size() && !full(); ++i) {
    // Groups of four bytes: 01 02 03 04 05 is written <01020304 05>.
    if (i > 0 && i % 4 == 0) {
      append(' ');
    }
    auto byte = static_cast<unsigned char>(bytes[i]);
    append(kDigits[byte >> 4]);
    append(kDigits[byte & 0xF]);
  }
  append('>');
}

void Text::member(const NSObject* object, std::size_t level) {
  if (object == nullptr) {
    append("(null)");
  } else if (const auto* s = dynamic_cast<const NSString*>(object)) {
    quoted(s->string());
  } else if (const auto* d = dynamic_cast<const NSData*>(object)) {
    data(d->bytes());
  } else {
    std::string text = object->descriptionText();
    for (std::size_t start = 0; start < text.size() && !full();) {
      // Takes one line with its break, or up to the last character when no break is left. The loop
      // runs only for non-empty text, so size() - 1 cannot wrap.
      std::size_t end = std::min(text.find('\n', start), text.size() - 1);
      append(std::string_view(text).substr(start, end + 1 - start));
      if (text[end] == '\n') {
        indent(level);
      }
      start = end + 1;
    }
  }
}

// A container being written: the members written so far.
struct Open {
  const NSArray* array;
  const NSDictionary* dictionary;
  std::size_t next = 0;
  std::size_t count() const { return array != nullptr ? array->count() : dictionary->count(); }
};

// Opens object when it is a container; false for any other object.
bool open(const NSObject* object, Text* text, std::vector<Open>* containers) {
  // A null object fails both casts, so a null member returns false here and Text::member() writes
  // it as (null).
  if (const auto* a = dynamic_cast<const NSArray*>(object)) {
    text->append("(\n");
    containers->push_back({a, nullptr});
    return true;
  }
  if (const auto* d = dynamic_cast<const NSDictionary*>(object)) {
    text->append("{\n");
    containers->push_back({nullptr, d});
    return true;
  }
  return false;
}

// After a member of the innermost container.
void endMember(Text* text, const Open& container) {
  if (container.dictionary != nullptr) {
    text->append(";\n");
  } else {
    // next already counts the member just written: in an array of two it is 1 after the first,
    // giving a comma, and 2 after the last, giving none.
    text->append(container.next < container.count() ? ",\n" : "\n");
  }
}

} // namespace

std::string NSDescription::of(const NSObject& object) {
  Text text;
  // An explicit stack rather than recursion: a value built in code may nest without a limit.
  std::vector<Open> containers;
  if (!open(&object, &text, &containers)) {
    // Outside containers only data is written here; any other object gives empty text.
    const auto* d = dynamic_cast<const NSData*>(&object);
    if (d != nullptr) {
      text.data(d->bytes());
    }
    return text.take();
  }
  // Each opening adds two characters, so the length limit also bounds the depth of the stack.
  while (!containers.empty() && !text.full()) {
    Open& innermost = containers.back();
    std::size_t level = containers.size();
    if (innermost.next == innermost.count()) {
      text.indent(level - 1);
      text.append(innermost.array != nullptr ? ')' : '}');
      containers.pop_back();
      if (!containers.empty()) {
        endMember(&text, containers.back());
      }
      continue;
    }
    // Advanced before open() below, whose push_back may move the stack and leave innermost
    // dangling; after that call containers.back() is used instead.
    std::size_t i = innermost.next++;
    text.indent(level);
    const NSObject* member;
    if (innermost.array != nullptr) {
      member = innermost.array->objects()[i].get();
    } else {
      const auto& [key, value] = innermost.dictionary->entries()[i];
      text.quoted(key);
      text.append(" = ");
      member = value.get();
    }
    if (open(member, &text, &containers)) {
      continue; // its end ends the member
    }
    text.member(member, level);
    endMember(&text, containers.back());
  }
  return text.take();
}
