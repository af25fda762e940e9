/*
 * Checks the dictionary of a theme's Info.plist and adds a finding for what is missing, unknown or
 * of an odd type or value. check makes one KeyCheck, lets it look for missing keys first, and then
 * sends each entry by its key to the methods that judge it; they append to the caller's list.
 * ThemeInfoKeys::component stands apart from this and gives the colour value itself, by the rule
 * the messages describe.
 */
#include "ThemeInfoKeys.h"

#include "Foundation/NSArray.h"
#include "Foundation/NSData.h"
#include "Foundation/NSDate.h"
#include "Foundation/NSNumber.h"
#include "Foundation/NSString.h"
#include "shared/ThemeStore.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fmt/core.h>
#include <string_view>

namespace {

using Severity = ThemeFinding::Severity;

constexpr const char* kTextKeys[] = {
    ThemeStore::kTitleColorR,   ThemeStore::kTitleColorG,   ThemeStore::kTitleColorB,
    ThemeStore::kMessageColorR, ThemeStore::kMessageColorG, ThemeStore::kMessageColorB,
};
// Apart from the text keys because missing() judges these as a group.
constexpr const char* kBackgroundKeys[] = {
    ThemeStore::kBackgroundColorR,
    ThemeStore::kBackgroundColorG,
    ThemeStore::kBackgroundColorB,
};

// The value's type as an XML property list names it.
std::string typeName(const Ref<NSObject>& value) {
  // KeyCheck compares these names, so they decide the severity as well as the wording. An object
  // of another class goes by its runtime name, which component() treats like data or an array: as
  // an error.
  if (auto number = ref_cast<NSNumber>(value)) {
    switch (number->kind()) {
    case NSNumber::Kind::Integer:
      return "integer";
    case NSNumber::Kind::Boolean:
      return "boolean";
    default:
      return "real";
    }
  }
  if (ref_cast<NSString>(value)) {
    return "string";
  }
  if (ref_cast<NSData>(value)) {
    return "data";
  }
  if (ref_cast<NSDate>(value)) {
    return "date";
  }
  if (ref_cast<NSArray>(value)) {
    return "array";
  }
  if (ref_cast<NSDictionary>(value)) {
    return "dictionary";
  }
  return class_getName(object_getClass(const_cast<NSObject*>(value.get())));
}

// A real number as a property list shows it: "1.0", not "1".
std::string number(float value) {
  // fmt gives the shortest text, so 1.0f comes out as "1" and gets ".0". A point, an exponent,
  // "nan" or "inf" is found by the characters searched for, and the text stays as it is.
  std::string text = fmt::format("{}", value);
  return text.find_first_of(".eni") == std::string::npos ? text + ".0" : text;
}

// Whether the whole string, white space aside, is one decimal number.
bool isWholeNumber(const std::string& text) {
  std::string_view rest = text;
  // Only the end is trimmed, as strtod skips white space at the start itself. "0.5 " passes;
  // "0.5x" fails because strtod stops at the x, and "" because it does not move at all.
  while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) {
    rest.remove_suffix(1);
  }
  std::string trimmed(rest);
  char* end = nullptr;
  std::strtod(trimmed.c_str(), &end);
  return end != trimmed.c_str() && *end == '\0';
}

class KeyCheck {
public:
  // Keeps references to info and file and a pointer to the list, so a KeyCheck must not outlive
  // them.
  KeyCheck(const NSDictionary& info, const std::string& file, std::vector<ThemeFinding>* findings)
      : _info(info), _file(file), _findings(findings) {}

  void add(Severity severity, std::string message) {
    _findings->push_back({_file, severity, std::move(message)});
  }

  // One value can get two findings, for its type and for its range: the integer 2 gets a warning
  // that it reads as 2.0, then an error that the colour takes 1.0. A value that is no number gets
  // one error and returns before the range is looked at.
  void component(const std::string& key, const Ref<NSObject>& value) {
    std::string type = typeName(value);
    float read = value->floatValue();
    if (type == "string") {
      const std::string& text = ref_cast<NSString>(value)->string();
      if (!isWholeNumber(text)) {
        add(Severity::Error, fmt::format("{} is the string \"{}\", which reads as {}: store a "
                                         "<real> from 0.0 to 1.0",
                                         key, text, number(read)));
        return;
      }
      add(Severity::Warning,
          fmt::format("{} is the string \"{}\": it reads as {}, but store a <real>", key, text,
                      number(read)));
    } else if (type == "integer" || type == "boolean") {
      add(Severity::Warning, fmt::format("{} is {} {}: it reads as {}, but store a <real>", key,
                                         type == "integer" ? "an" : "a", type, number(read)));
    } else if (type != "real") {
      add(Severity::Error,
          fmt::format("{} is {} <{}>, which reads as 0.0: store a <real> from 0.0 to 1.0", key,
                      std::string_view("aeiou").find(type[0]) != std::string_view::npos ? "an"
                                                                                        : "a",
                      type));
      return;
    }
    // NaN needs its own branch ahead of the range: it fails both comparisons there, and std::clamp
    // would hand it back unchanged, so the message would say that the colour takes nan.
    if (std::isnan(read)) {
      add(Severity::Error,
          fmt::format("{} is NaN (not a number): the colour takes 0.0; store a <real> from 0.0 "
                      "to 1.0",
                      key));
    } else if (!(read >= 0.0f && read <= 1.0f)) {
      add(Severity::Error, fmt::format("{} is {}, outside 0.0 to 1.0: the colour takes {}", key,
                                       number(read), number(std::clamp(read, 0.0f, 1.0f))));
    }
  }

  // Adds at most one finding: a value that reads as false is not also faulted for its type. A
  // boolean true gets a warning, a real or an integer that reads as true gets none here.
  void removable(const Ref<NSObject>& value) {
    std::string type = typeName(value);
    bool read = value->boolValue();
    if (!read) {
      add(Severity::Warning,
          fmt::format("{} reads as false ({} {}): the same as leaving it out, and the app will "
                      "not delete the theme; the app stores the real number 1.0",
                      ThemeStore::kRemovable, type, value->descriptionText()));
    } else if (type != "real" && type != "integer") {
      add(Severity::Warning, fmt::format("{} is a {}: it reads as true, but the app stores the "
                                         "real number 1.0",
                                         ThemeStore::kRemovable, type));
    }
  }

  // Keys that the app writes into the themes it makes: a theme to be shipped goes without.
  void shipped(const std::string& key, const char* effect) {
    add(Severity::Warning, fmt::format("{} is what the app writes into the themes it makes: in a "
                                       "theme shipped in a package it {} as if made there; "
                                       "leave it out",
                                       key, effect));
  }

  void createdUsingApp(const Ref<NSObject>& value) {
    // Compared as text after "%@", as the theme list does.
    std::string text = NSString::stringWithFormat("%@", value)->string();
    if (text != ThemeStore::kYes) {
      add(Severity::Warning,
          fmt::format("{} is \"{}\", not the text \"YES\": the app treats the theme as not "
                      "made there and offers no edit button",
                      ThemeStore::kCreatedUsingApp, text));
    }
  }

  void unknown(const std::string& key) {
    std::string message = fmt::format("unknown key \"{}\": Vantrel does not read it", key);
    for (const char* known :
         {ThemeStore::kTitleColorR, ThemeStore::kTitleColorG, ThemeStore::kTitleColorB,
          ThemeStore::kMessageColorR, ThemeStore::kMessageColorG, ThemeStore::kMessageColorB,
          ThemeStore::kBackgroundColorR, ThemeStore::kBackgroundColorG,
          ThemeStore::kBackgroundColorB, ThemeStore::kRemovable, ThemeStore::kCreatedUsingApp}) {
      // The sizes are compared first because std::equal reads as many characters of key as k has.
      // An exact match cannot turn up, since check handles each key of this list before it gets
      // here; a key added there belongs in this list too.
      std::string_view k = known;
      if (k.size() == key.size() && std::equal(k.begin(), k.end(), key.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) ==
                   std::tolower(static_cast<unsigned char>(b));
          })) {
        message += fmt::format(" (keys are case-sensitive: did you mean \"{}\"?)", known);
      }
    }
    add(Severity::Warning, std::move(message));
  }

  void missing() {
    for (const char* key : kTextKeys) {
      if (_info.objectForKey(key) == nullptr) {
        add(Severity::Warning, fmt::format("{} is missing: it reads as 0.0", key));
      }
    }
    // The app's own themes have no background colour at all (black); only a partial one is odd.
    std::size_t present =
        std::count_if(std::begin(kBackgroundKeys), std::end(kBackgroundKeys),
                      [&](const char* key) { return _info.objectForKey(key) != nullptr; });
    // With one of the three set, the other two are reported; with none or all of them, nothing is.
    for (const char* key : kBackgroundKeys) {
      if (present > 0 && _info.objectForKey(key) == nullptr) {
        add(Severity::Warning,
            fmt::format("{} is missing while the other background components are set: it reads "
                        "as 0.0",
                        key));
      }
    }
  }

private:
  const NSDictionary& _info;
  const std::string& _file;
  std::vector<ThemeFinding>* _findings;
};

bool isComponentKey(std::string_view key) {
  // key is a string_view, so this compares the texts and not the pointers in the arrays.
  return std::find(std::begin(kTextKeys), std::end(kTextKeys), key) != std::end(kTextKeys) ||
         std::find(std::begin(kBackgroundKeys), std::end(kBackgroundKeys), key) !=
             std::end(kBackgroundKeys);
}

} // namespace

void ThemeInfoKeys::check(const NSDictionary& info, const std::string& file,
                          std::vector<ThemeFinding>* findings) {
  KeyCheck check(info, file, findings);
  // Puts the missing keys ahead of the findings for the entries, which follow in the order info
  // gives them. What findings already holds is kept.
  check.missing();
  for (const auto& [key, value] : info.entries()) {
    if (isComponentKey(key)) {
      check.component(key, value);
    } else if (key == ThemeStore::kRemovable) {
      check.removable(value);
      check.shipped(key, "lets the user delete it");
    } else if (key == ThemeStore::kCreatedUsingApp) {
      check.createdUsingApp(value);
      check.shipped(key, "offers to edit it");
    } else {
      check.unknown(key);
    }
  }
}

double ThemeInfoKeys::component(const NSDictionary& info, const char* key) {
  // NaN is sorted out first because clamp would return it as it is. 1.5 gives 1.0 and -0.2 gives
  // 0.0, as the range message of KeyCheck says.
  float value = info.objectForKey(key)->floatValue();
  return std::isnan(value) ? 0.0 : std::clamp(value, 0.0f, 1.0f);
}
