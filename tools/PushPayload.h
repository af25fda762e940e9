// A notification payload as the SDK's simulator tool takes it: JSON with an "aps" dictionary
// whose "alert" is a string (the message) or a dictionary with "title" and "body"; the sending
// app may be named by the top-level "Simulator Target Bundle".
#pragma once

#include <cstddef>
#include <string>

struct PushPayload {
  std::string title, body, bundleIdentifier;

  // Payloads of the push service are at most 4 KiB; a file of the simulator may be larger,
  // within reason.
  static constexpr std::size_t kMaximumBytes = 1u << 20;

  // False with a reason ("not JSON: ...", "aps.alert.title is not a string") when the text
  // is not such a payload.
  static bool parse(const std::string& text, PushPayload* payload, std::string* error);
  // A bundle identifier: letters, digits, '-' and '.', not empty, at most 255 bytes.
  static bool isBundleIdentifier(const std::string& text);
};
