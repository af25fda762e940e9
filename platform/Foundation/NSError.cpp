/*
 * Builds immutable errors from a domain, a code and a text, and answers for them. The nil error,
 * known by its address, gives null texts instead of empty strings.
 */
#include "NSError.h"

#include "NSString.h"

#include <cstring>
#include <fmt/format.h>

OBJC_CLASS_IMPLEMENTATION(NSError, NSObject)

Ref<NSError> NSError::errorWithDomainCode(std::string domain, long long code,
                                          std::string description) {
  return std::make_shared<NSError>(std::move(domain), code, std::move(description));
}

Ref<NSError> NSError::errorWithPOSIXCode(int code, const std::string& path) {
  // For ENOENT and the path /a the text is "/a" in quotes, a colon, then strerror's message. A
  // later strerror call may reuse its buffer, so the message is copied here at once.
  return errorWithDomainCode(kPOSIXErrorDomain, code,
                             fmt::format("\"{}\": {}", path, std::strerror(code)));
}

const NSError& NSError::nil() {
  static const NSError* instance = new NSError("", 0, "");
  return *instance;
}

// Asking nothing for its texts gives nothing.
Ref<NSString> NSError::domain() const {
  return this == &nil() ? Ref<NSString>() : NSString::stringWithUTF8String(domain_);
}

Ref<NSString> NSError::localizedDescription() const {
  return this == &nil() ? Ref<NSString>() : NSString::stringWithUTF8String(description_);
}

std::string NSError::descriptionText() const {
  return fmt::format("Error Domain={} Code={} \"{}\"", domain_, code_, description_);
}
