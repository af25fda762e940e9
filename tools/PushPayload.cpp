/*
 * Turns JSON text into a title, a body and the identifier of the sending app. parse goes from the
 * root to aps and on to alert, and stops at the first thing amiss with a reason in error. It does
 * not run isBundleIdentifier on the identifier it reads: that check is left to the caller.
 */
#include "PushPayload.h"

#include <cctype>
#include <fmt/core.h>
#include <nlohmann/json.hpp>

namespace {

bool stringAt(const nlohmann::json& object, const char* key, const char* path, std::string* value,
              std::string* error) {
  auto it = object.find(key);
  // A missing or null key is no error: value keeps what it had, which is the empty string parse
  // has just put there.
  if (it == object.end() || it->is_null()) {
    return true;
  }
  if (!it->is_string()) {
    *error = fmt::format("{} is not a string", path);
    return false;
  }
  *value = it->get<std::string>();
  return true;
}

} // namespace

bool PushPayload::isBundleIdentifier(const std::string& text) {
  if (text.empty() || text.size() > 255) {
    return false;
  }
  for (char c : text) {
    // isalnum is undefined for a negative char, such as a byte of a UTF-8 letter, hence the cast.
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.')) {
      return false;
    }
  }
  return true;
}

bool PushPayload::parse(const std::string& text, PushPayload* payload, std::string* error) {
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    std::string what = e.what();
    // The exception's id and the position come before the first ": ", the reason after it.
    std::size_t colon = what.find(": ");
    *error = "not JSON: " + (colon == std::string::npos ? what : what.substr(colon + 2));
    return false;
  }
  if (!root.is_object()) {
    *error = "the payload is not a JSON object";
    return false;
  }
  *payload = {};
  if (!stringAt(root, "Simulator Target Bundle", "\"Simulator Target Bundle\"",
                &payload->bundleIdentifier, error)) {
    return false;
  }
  auto aps = root.find("aps");
  if (aps == root.end() || !aps->is_object()) {
    *error = "the payload has no \"aps\" dictionary";
    return false;
  }
  auto alert = aps->find("alert");
  if (alert == aps->end()) {
    *error = "the payload has no aps.alert: there is nothing to show";
    return false;
  }
  if (alert->is_string()) {
    payload->body = alert->get<std::string>();
    return true;
  }
  if (!alert->is_object()) {
    *error = "aps.alert is neither a string nor a dictionary";
    return false;
  }
  // Both may be absent: an empty alert dictionary gives an empty title and body, and true.
  return stringAt(*alert, "title", "aps.alert.title", &payload->title, error) &&
         stringAt(*alert, "body", "aps.alert.body", &payload->body, error);
}
