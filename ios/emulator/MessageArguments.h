// What host methods that answer the guest's messages share: arguments of a class read as host
// objects, the receiver as its host class, results given back as guest objects.
#pragma once

#include "GuestCall.h"
#include "GuestCpu.h"
#include "ObjcRuntimeModel.h"

#include "EmulationTrace.h"

#include "Foundation/ByteBuffer.h"
#include "Foundation/DeviceRoot.h"
#include "Foundation/NSError.h"
#include "UIKit/CGGeometry.h"

#include <fmt/format.h>
#include <glib.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace MessageArguments {

using Message = ObjcRuntimeModel::Message;
using Object = ObjcRuntimeModel::Object;
constexpr std::size_t kTextLimit = 1 << 20;
constexpr std::size_t kWrittenLimit = 64u << 20;

// An argument of class T, or nothing for nil; an object of another class is the caller's
// fault, which the device would not forgive either.
template <class T> Ref<T> argument(const Object& object, const char* what) {
  if (object == nullptr) {
    return nullptr;
  }
  auto typed = std::dynamic_pointer_cast<const T>(object);
  if (typed == nullptr) {
    throw std::runtime_error(fmt::format("{} is not of the class the method takes", what));
  }
  return typed;
}

template <class T> std::shared_ptr<T> receiver(const Message& m) {
  auto typed = std::const_pointer_cast<T>(std::dynamic_pointer_cast<const T>(m.object));
  if (typed == nullptr) {
    throw std::runtime_error(fmt::format("{} sent to an object of another class", m.selector));
  }
  return typed;
}

inline void returnObject(Message& m, const Object& object) {
  std::uint64_t address = m.runtime.guestObject(object);
  m.runtime.returned(address, m.selector);
  m.call.returnPointer(address);
}

inline std::string cString(Message& m, std::uint64_t address) {
  std::string text;
  if (address == 0 || !m.runtime.cpu().readCString(address, kTextLimit, &text)) {
    throw std::runtime_error(fmt::format("0x{:x} is no C string", address));
  }
  return text;
}

inline GuestRect guestRect(CGRect r) {
  return {r.origin.x, r.origin.y, r.size.width, r.size.height};
}
inline CGRect hostRect(GuestRect r) {
  return CGRectMake(r.x, r.y, r.width, r.height);
}

// An NSError** argument: the host's error, if any, is written where it points when the
// message is done (nil for none), as the device's method fills it.
class ErrorOut {
public:
  explicit ErrorOut(Message& m) : m_(m), out_(m.call.pointer()) {}
  ~ErrorOut() {
    if (out_ != 0) {
      m_.runtime.cpu().writePointer(out_, m_.runtime.guestObject(error_));
    }
  }
  ErrorOut(const ErrorOut&) = delete;
  ErrorOut& operator=(const ErrorOut&) = delete;
  Ref<NSError>* host() { return out_ != 0 ? &error_ : nullptr; }

private:
  Message& m_;
  std::uint64_t out_;
  Ref<NSError> error_;
};

// Made by init from a placeholder (the host object stands at its own address), or, for an
// instance of a guest class that already stands for one, set up in place.
template <class T, class Make, class SetUp> void initialise(Message& m, Make make, SetUp setUp) {
  if (m.object == nullptr) {
    m.runtime.release(m.self); // init takes over the reference alloc gave
    returnObject(m, make());
    return;
  }
  setUp(*receiver<T>(m));
  m.call.returnPointer(m.self);
}

template <class T> Strong<T> mutableArgument(Message& m, const char* what) {
  return std::const_pointer_cast<T>(argument<T>(m.runtime.hostObject(m.call.pointer()), what));
}

// Traces a write of path that succeeded, with the SHA-256 of the bytes the file then holds.
inline void traceWritten(Message& m, const std::string& path, bool written) {
  ByteBuffer bytes;
  if (written && DeviceRoot::readFile(path, kWrittenLimit, &bytes)) {
    std::unique_ptr<gchar, decltype(&g_free)> sum(
        g_compute_checksum_for_data(G_CHECKSUM_SHA256,
                                    reinterpret_cast<const guchar*>(bytes.data()), bytes.size()),
        &g_free);
    m.runtime.trace().wrote(path, sum.get());
  }
}

} // namespace MessageArguments
