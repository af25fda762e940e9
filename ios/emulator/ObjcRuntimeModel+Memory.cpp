// Memory as the device manages it for instances of guest-made classes: the last release
// deallocates (the guest's dealloc, then NSObject's), weak references read as nil from then
// on, and autorelease pools release what went into them when popped.
#include "ObjcRuntimeModel.h"

#include "GuestCpu.h"
#include "HostImports.h"

#include <fmt/format.h>
#include <stdexcept>

void ObjcRuntimeModel::autorelease(std::uint64_t object) {
  if (pools_.empty()) {
    release(object);
  } else if (object != 0) {
    pools_.back().push_back(object);
  }
}

std::uint64_t ObjcRuntimeModel::pushPool() {
  pools_.emplace_back();
  return pools_.size();
}

bool ObjcRuntimeModel::popPool(std::uint64_t token, std::string* error) {
  if (token == 0 || token > pools_.size()) {
    *error = fmt::format("autorelease pool {} is not open", token);
    return false;
  }
  try {
    while (pools_.size() >= token) {
      std::vector<std::uint64_t> objects = std::move(pools_.back());
      pools_.pop_back();
      for (std::uint64_t object : objects) {
        release(object);
      }
    }
  } catch (const std::exception& e) {
    *error = e.what();
    return false;
  }
  return true;
}

void ObjcRuntimeModel::dealloc(std::uint64_t object) {
  std::string error;
  if (!send(object, "dealloc", &error)) {
    throw std::runtime_error(fmt::format("dealloc: {}", error));
  }
  if (!dead_.contains(object)) {
    throw std::runtime_error(
        fmt::format("-[{} dealloc] did not reach NSObject's", classOfObject(object)->name));
  }
}

void ObjcRuntimeModel::storeWeak(std::uint64_t location, std::uint64_t object) {
  if (std::uint64_t old = cpu_.readPointer(location)) {
    if (auto it = weakLocations_.find(old); it != weakLocations_.end()) {
      it->second.erase(location);
    }
  }
  if (object != 0 && dead_.contains(object)) {
    object = 0;
  }
  cpu_.writePointer(location, object);
  if (object != 0) {
    weakLocations_[object].insert(location);
  }
}

void ObjcRuntimeModel::addMemoryFunctions() {
  auto fn = [this](const char* symbol, std::function<void(GuestCall&)> body) {
    addFunction(symbol, std::move(body));
  };
  // init of an instance that already stands for its host object; dealloc at the end of the
  // chain of the guest's deallocs.
  addMethod("NSObject", "init", false, [](Message& m) {
    if (m.object == nullptr) {
      throw std::runtime_error(fmt::format("init of a {}, which is not modelled",
                                           m.runtime.classOfObject(m.self)->name));
    }
    m.call.returnPointer(m.self);
  });
  addMethod("NSObject", "dealloc", false, [](Message& m) {
    ObjcRuntimeModel& rt = m.runtime;
    if (!rt.isGuestMade(m.self)) {
      throw std::runtime_error("dealloc sent to an object the host owns");
    }
    for (std::uint64_t location : rt.weakLocations_[m.self]) {
      rt.cpu_.writePointer(location, 0);
    }
    rt.weakLocations_.erase(m.self);
    rt.deallocated_.push_back(rt.classOfObject(m.self)->name);
    if (m.object != nullptr) {
      rt.guestObjects_.erase(m.object.get());
    }
    rt.hostObjects_.erase(m.self);
    rt.dead_.insert(m.self);
  });

  fn("_objc_autoreleasePoolPush", [this](GuestCall& c) { c.returnPointer(pushPool()); });
  fn("_objc_autoreleasePoolPop", [this](GuestCall& c) {
    std::string error;
    if (!popPool(c.pointer(), &error)) {
      throw std::runtime_error(error);
    }
  });
  fn("_objc_initWeak", [this](GuestCall& c) {
    std::uint64_t location = c.pointer(), object = c.pointer();
    cpu_.writePointer(location, 0);
    storeWeak(location, object);
    c.returnPointer(cpu_.readPointer(location));
  });
  fn("_objc_storeWeak", [this](GuestCall& c) {
    std::uint64_t location = c.pointer(), object = c.pointer();
    storeWeak(location, object);
    c.returnPointer(cpu_.readPointer(location));
  });
  fn("_objc_loadWeakRetained", [this](GuestCall& c) {
    std::uint64_t object = cpu_.readPointer(c.pointer());
    retain(object);
    c.returnPointer(object);
  });
  fn("_objc_loadWeak", [this](GuestCall& c) { c.returnPointer(cpu_.readPointer(c.pointer())); });
  fn("_objc_destroyWeak", [this](GuestCall& c) { storeWeak(c.pointer(), 0); });
  fn("_objc_copyWeak", [this](GuestCall& c) {
    std::uint64_t to = c.pointer(), from = c.pointer();
    cpu_.writePointer(to, 0);
    storeWeak(to, cpu_.readPointer(from));
  });
  fn("_objc_moveWeak", [this](GuestCall& c) {
    std::uint64_t to = c.pointer(), from = c.pointer();
    cpu_.writePointer(to, 0);
    storeWeak(to, cpu_.readPointer(from));
    storeWeak(from, 0);
  });
}
