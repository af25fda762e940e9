/*
 * Keeps process-wide tables of classes and selectors and answers method and instance-variable
 * lookups against them. Registration hands out one pointer for each name, so selectors are
 * compared and hashed by address. A method lookup walks from the class up its superclasses and
 * stores the outcome in that class's own cache; adding or replacing a method bumps a shared
 * generation number, which makes a cache empty itself when it is next consulted. The lock is not
 * recursive, so no function here calls another locking one while holding it.
 */
#include "objc-private.h"

#include "NSObject.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

// Classes and selectors live for the whole process, as on the device. One lock guards the
// registry, the method tables and the lookup caches.
struct Registry {
  std::mutex lock;
  // The map owns its classes and nothing here erases one, so a Class handed out stays valid.
  // std::less<> lets find take a string_view without building a string.
  std::map<std::string, std::unique_ptr<objc_class>, std::less<>> classes;
  std::map<std::string, std::unique_ptr<objc_selector>, std::less<>> selectors;
  // Bumped by every change to a method table; a class cache of another generation is stale.
  std::uint64_t generation = 1;
};

Registry& registry() {
  // Allocated on first use and never deleted, so it is there for classes registering during static
  // initialisation and for messages sent while the process exits.
  static Registry* r = new Registry;
  return *r;
}

// The caller must hold the registry lock; the method table is read here without taking it.
IMP ownMethod(Class cls, SEL name) {
  auto it = cls->methods.find(name);
  return it == cls->methods.end() ? nullptr : it->second;
}

} // namespace

extern "C" {

Class objc_registerClass(const char* name, Class superclass) {
  if (name == nullptr) {
    return nullptr;
  }
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  // A new name gets an empty slot, so a null slot means a first registration. On a repeat the
  // superclass argument is ignored and the first one stays.
  auto& slot = r.classes[name];
  if (!slot) {
    slot = std::make_unique<objc_class>();
    slot->name = name;
    slot->superclass = superclass;
  }
  return slot.get();
}

id objc_getClass(const char* name) {
  if (name == nullptr) {
    return nullptr;
  }
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  auto it = r.classes.find(std::string_view(name));
  return it == r.classes.end() ? nullptr : reinterpret_cast<id>(it->second.get());
}

Class object_getClass(id obj) {
  return obj == nullptr ? nullptr : obj->runtimeClass();
}

const char* class_getName(Class cls) {
  return cls == nullptr ? "nil" : cls->name.c_str();
}

Class class_getSuperclass(Class cls) {
  return cls == nullptr ? nullptr : cls->superclass;
}

bool class_addIvar(Class cls, const char* name, std::ptrdiff_t offset, const char* types) {
  if (cls == nullptr || name == nullptr) {
    return false;
  }
  std::lock_guard guard(registry().lock);
  for (const objc_ivar& ivar : cls->ivars) {
    if (ivar.name == name) {
      return false;
    }
  }
  cls->ivars.push_back({name, offset, types != nullptr ? types : ""});
  return true;
}

Ivar class_getInstanceVariable(Class cls, const char* name) {
  if (name == nullptr) {
    return nullptr;
  }
  std::lock_guard guard(registry().lock);
  // Nearest class first, so a subclass's variable hides one of the same name further up.
  for (Class c = cls; c != nullptr; c = c->superclass) {
    for (objc_ivar& ivar : c->ivars) {
      if (ivar.name == name) {
        return &ivar;
      }
    }
  }
  return nullptr;
}

std::ptrdiff_t ivar_getOffset(Ivar v) {
  return v == nullptr ? 0 : v->offset;
}
const char* ivar_getName(Ivar v) {
  return v == nullptr ? nullptr : v->name.c_str();
}
const char* ivar_getTypeEncoding(Ivar v) {
  return v == nullptr ? nullptr : v->types.c_str();
}

SEL sel_registerName(const char* str) {
  if (str == nullptr) {
    return nullptr;
  }
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  auto& slot = r.selectors[str];
  if (!slot) {
    slot = std::make_unique<objc_selector>(objc_selector{str});
  }
  return slot.get();
}

const char* sel_getName(SEL sel) {
  return sel == nullptr ? "<null selector>" : sel->name.c_str();
}

IMP class_getOwnMethodImplementation(Class cls, SEL name) {
  if (cls == nullptr || name == nullptr) {
    return nullptr;
  }
  std::lock_guard guard(registry().lock);
  return ownMethod(cls, name);
}

IMP class_getMethodImplementation(Class cls, SEL name) {
  if (cls == nullptr || name == nullptr) {
    return nullptr;
  }
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  // The whole cache goes, because a change in a superclass can alter what this class inherits.
  // cacheGeneration starts at 0 and generation at 1, so a class's first lookup also passes through
  // here.
  if (cls->cacheGeneration != r.generation) {
    cls->cache.clear();
    cls->cacheGeneration = r.generation;
  }
  if (auto hit = cls->cache.find(name); hit != cls->cache.end()) {
    return hit->second;
  }
  IMP found = nullptr;
  for (Class c = cls; c != nullptr && found == nullptr; c = c->superclass) {
    found = ownMethod(c, name);
  }
  // A miss is cached too, as nullptr. It cannot outlast a later class_addMethod, which bumps the
  // generation.
  cls->cache.emplace(name, found);
  return found;
}

bool class_respondsToSelector(Class cls, SEL sel) {
  return class_getMethodImplementation(cls, sel) != nullptr;
}

IMP class_replaceMethod(Class cls, SEL name, IMP imp, const char* /*types*/) {
  if (cls == nullptr || name == nullptr || imp == nullptr) {
    return nullptr;
  }
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  IMP old = ownMethod(cls, name);
  cls->methods[name] = imp;
  ++r.generation;
  return old;
}

bool class_addMethod(Class cls, SEL name, IMP imp, const char* /*types*/) {
  if (cls == nullptr || name == nullptr || imp == nullptr) {
    return false;
  }
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  // emplace leaves an existing entry alone, so a refused add changes nothing and the caches stay
  // valid.
  if (!cls->methods.emplace(name, imp).second) {
    return false;
  }
  ++r.generation;
  return true;
}
}
