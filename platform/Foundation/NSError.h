// A failure that a call reports through its error out-parameter.
#pragma once

#include "objc/NSObject.h"

#include <string>

class NSString;

class NSError : public NSObject {
  OBJC_CLASS_INTERFACE(NSError)

public:
  static constexpr const char* kPOSIXErrorDomain = "NSPOSIXErrorDomain";

  NSError(std::string domain, long long code, std::string description)
      : domain_(std::move(domain)), code_(code), description_(std::move(description)) {}

  static Ref<NSError> errorWithDomainCode(std::string domain, long long code,
                                          std::string description);
  // An error of the POSIX domain for errno value code, naming the path it concerns.
  static Ref<NSError> errorWithPOSIXCode(int code, const std::string& path);

  Ref<NSString> domain() const;
  long long code() const { return code_; }
  Ref<NSString> localizedDescription() const;

  std::string descriptionText() const override;

  static const NSError& nil();

private:
  std::string domain_;
  long long code_;
  std::string description_;
};
