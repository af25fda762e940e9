#include "objc-private.h"

#include "NSObject.h"

#include <atomic>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>

namespace {

// Classes and selectors live for the whole process, as on the device.
struct Registry {
  std::mutex lock;
  std::map<std::string, std::unique_ptr<objc_class>, std::less<>> classes;
  std::map<std::string, std::unique_ptr<objc_selector>, std::less<>> selectors;
};

Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

std::atomic<std::uint64_t> gGeneration{1};

} // namespace

extern "C" {

Class objc_registerClass(const char* name, Class superclass) {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  auto& slot = r.classes[name];
  if (!slot) {
    slot = std::make_unique<objc_class>();
    slot->name = name;
    slot->superclass = superclass;
  }
  return slot.get();
}

Class objc_getClass(const char* name) {
  if (name == nullptr) {
    return nullptr;
  }
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  auto it = r.classes.find(std::string_view(name));
  return it == r.classes.end() ? nullptr : it->second.get();
}

Class object_getClass(const NSObject* obj) { return obj == nullptr ? nullptr : obj->runtimeClass(); }

const char* class_getName(Class cls) { return cls == nullptr ? "nil" : cls->name.c_str(); }

Class class_getSuperclass(Class cls) { return cls == nullptr ? nullptr : cls->superclass; }

void class_addIvar(Class cls, const char* name, std::ptrdiff_t offset, const char* types) {
  if (cls != nullptr && name != nullptr) {
    cls->ivars.push_back({name, offset, types != nullptr ? types : ""});
  }
}

Ivar class_getInstanceVariable(Class cls, const char* name) {
  if (name == nullptr) {
    return nullptr;
  }
  for (Class c = cls; c != nullptr; c = c->superclass) {
    for (const objc_ivar& ivar : c->ivars) {
      if (ivar.name == name) {
        return &ivar;
      }
    }
  }
  return nullptr;
}

std::ptrdiff_t ivar_getOffset(Ivar ivar) { return ivar == nullptr ? 0 : ivar->offset; }
const char* ivar_getName(Ivar ivar) { return ivar == nullptr ? nullptr : ivar->name.c_str(); }
const char* ivar_getTypeEncoding(Ivar ivar) {
  return ivar == nullptr ? nullptr : ivar->types.c_str();
}

SEL sel_registerName(const char* name) {
  if (name == nullptr) {
    return nullptr;
  }
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  auto& slot = r.selectors[name];
  if (!slot) {
    slot = std::make_unique<objc_selector>(objc_selector{name});
  }
  return slot.get();
}

const char* sel_getName(SEL sel) { return sel == nullptr ? "<null selector>" : sel->name.c_str(); }

IMP class_getOwnMethodImplementation(Class cls, SEL name) {
  if (cls == nullptr || name == nullptr) {
    return nullptr;
  }
  auto it = cls->methods.find(name);
  return it == cls->methods.end() ? nullptr : it->second;
}

IMP class_getMethodImplementation(Class cls, SEL name) {
  if (cls == nullptr || name == nullptr) {
    return nullptr;
  }
  std::uint64_t generation = gGeneration.load(std::memory_order_acquire);
  if (cls->cacheGeneration != generation) {
    cls->cache.clear();
    cls->cacheGeneration = generation;
  }
  if (auto hit = cls->cache.find(name); hit != cls->cache.end()) {
    return hit->second;
  }
  IMP found = nullptr;
  for (Class c = cls; c != nullptr && found == nullptr; c = c->superclass) {
    found = class_getOwnMethodImplementation(c, name);
  }
  cls->cache.emplace(name, found);
  return found;
}

bool class_respondsToSelector(Class cls, SEL name) {
  return class_getMethodImplementation(cls, name) != nullptr;
}

IMP class_replaceMethod(Class cls, SEL name, IMP imp, const char* /*types*/) {
  if (cls == nullptr || name == nullptr || imp == nullptr) {
    return nullptr;
  }
  IMP old = class_getOwnMethodImplementation(cls, name);
  cls->methods[name] = imp;
  gGeneration.fetch_add(1, std::memory_order_acq_rel);
  return old;
}
}
