// Classes the guest makes at run time (objc_allocateClassPair, class_addIvar, class_addMethod,
// objc_registerClassPair), their instances, and messages to super.
#include "ObjcRuntimeModel.h"

#include "GuestCpu.h"
#include "GuestHeap.h"
#include "HostImports.h"

#include "objc/NSObject.h"

#include <fmt/format.h>
#include <stdexcept>

namespace {
constexpr std::uint64_t kIvarSizeLimit = 1 << 20;
} // namespace

void ObjcRuntimeModel::addFactory(const std::string& className, Factory factory) {
  factories_[className] = std::move(factory);
}

void ObjcRuntimeModel::addHostlessClass(const std::string& name, const std::string& superclass) {
  ModelClass* base = classAt(classNamed(superclass));
  if (base == nullptr || classes_.contains(name)) {
    throw std::logic_error(fmt::format("class {} over {} cannot be added", name, superclass));
  }
  classPair(name, base);
}

std::uint64_t ObjcRuntimeModel::guestClassNamed(const std::string& name) const {
  auto it = classes_.find(name);
  return it != classes_.end() && it->second->made && it->second->registered ? it->second->address
                                                                            : 0;
}

bool ObjcRuntimeModel::isGuestMade(std::uint64_t object) {
  ModelClass* cls = classAt(cpu_.readPointer(object));
  return cls != nullptr && cls->made && !dead_.contains(object);
}

std::uint64_t ObjcRuntimeModel::makeInstance(ModelClass* cls) {
  if (!cls->registered) {
    throw std::runtime_error(fmt::format("alloc of {} before objc_registerClassPair", cls->name));
  }
  const Factory* factory = nullptr;
  for (ModelClass* c = cls; c != nullptr && factory == nullptr; c = c->superclass) {
    if (auto it = factories_.find(c->name); !c->made && it != factories_.end()) {
      factory = &it->second;
    }
  }
  if (factory == nullptr) {
    throw std::runtime_error(fmt::format("no host class above {} can be made", cls->name));
  }
  Object host = (*factory)();
  std::uint64_t address = heap_.allocate(cls->instanceSize);
  cpu_.writePointer(address, cls->address);
  hostObjects_[address] = host;
  guestObjects_[host.get()] = address;
  return address;
}

void ObjcRuntimeModel::superSend(bool structReturn, bool startAtSuperclass) {
  GuestCall call(cpu_, structReturn);
  std::uint64_t super = call.pointer();
  std::uint64_t sel = call.pointer();
  unsigned p = cpu_.pointerSize();
  std::uint64_t receiver = cpu_.readPointer(super);
  ModelClass* start = classAt(cpu_.readPointer(super + p));
  if (start == nullptr) {
    throw std::runtime_error("a super send without a class");
  }
  if (startAtSuperclass) {
    start = start->superclass;
  }
  // The method finds the receiver where self goes.
  cpu_.setReg(structReturn ? 1 : 0, receiver);
  if (start == nullptr) {
    throw std::runtime_error(
        fmt::format("a super send of {} above the root class", selectorName(sel)));
  }
  dispatchFrom(start, call, receiver, sel, structReturn);
}

void ObjcRuntimeModel::addClassFunctions() {
  auto text = [this](std::uint64_t address) { return guestText(address); };
  auto fn = [this](const char* symbol, std::function<void(GuestCall&)> body) {
    addFunction(symbol, std::move(body));
  };
  auto madeClass = [this](std::uint64_t address, const char* what) {
    ModelClass* cls = classAt(address);
    if (cls == nullptr) {
      throw std::runtime_error(fmt::format("{} of no class", what));
    }
    return cls;
  };

  fn("_objc_allocateClassPair", [this, text](GuestCall& c) {
    ModelClass* superclass = classAt(c.pointer());
    std::string name = text(c.pointer());
    if (superclass == nullptr || superclass->isMeta()) {
      throw std::runtime_error(fmt::format("{}: a root class is not modelled", name));
    }
    if (classNamed(name) != 0 || classes_.contains(name)) {
      c.returnPointer(0); // the name is taken
      return;
    }
    ModelClass* cls = classPair(name, superclass);
    cls->made = cls->metaclass->made = true;
    cls->registered = cls->metaclass->registered = false;
    c.returnPointer(cls->address);
  });
  fn("_objc_registerClassPair", [madeClass](GuestCall& c) {
    ModelClass* cls = madeClass(c.pointer(), "objc_registerClassPair");
    if (!cls->made || cls->registered) {
      throw std::runtime_error(fmt::format("objc_registerClassPair of {} twice", cls->name));
    }
    cls->registered = cls->metaclass->registered = true;
  });
  fn("_class_addIvar", [this, text, madeClass](GuestCall& c) {
    ModelClass* cls = madeClass(c.pointer(), "class_addIvar");
    std::string name = text(c.pointer());
    std::uint64_t size = c.pointer();
    auto alignment = static_cast<unsigned>(c.int32() & 0xff);
    std::string types = text(c.pointer());
    bool taken = false;
    for (const ModelIvar& ivar : cls->ivars) {
      taken = taken || ivar.name == name;
    }
    if (!cls->made || cls->registered || cls->isMeta() || taken || size > kIvarSizeLimit ||
        alignment > 4) {
      c.returnBool(false);
      return;
    }
    std::uint64_t align = std::uint64_t{1} << alignment;
    std::uint64_t offset = (cls->instanceSize + align - 1) & ~(align - 1);
    addIvar(cls, {name, types, offset, 0, 0});
    cls->instanceSize = offset + size;
    c.returnBool(true);
  });
  fn("_class_addMethod", [this, text, madeClass](GuestCall& c) {
    ModelClass* cls = madeClass(c.pointer(), "class_addMethod");
    std::uint64_t sel = c.pointer(), imp = c.pointer();
    std::string types = text(c.pointer());
    if (imp == 0 || cls->guestMethods.contains(sel)) {
      c.returnBool(false);
      return;
    }
    cls->guestMethods[sel] = imp;
    ModelClass* named = cls->isMeta() ? cls->instanceClass : cls;
    addedMethods_.push_back({named->name, selectorName(sel), types, cls->isMeta()});
    c.returnBool(true);
  });
  fn("_objc_getMetaClass", [this, text](GuestCall& c) {
    ModelClass* cls = classAt(classNamed(text(c.pointer())));
    c.returnPointer(cls != nullptr ? cls->metaclass->address : 0);
  });
  fn("_class_isMetaClass", [this](GuestCall& c) {
    ModelClass* cls = classAt(c.pointer());
    c.returnBool(cls != nullptr && cls->isMeta());
  });
  fn("_class_getInstanceSize", [this](GuestCall& c) {
    ModelClass* cls = classAt(c.pointer());
    c.returnInteger(cls != nullptr ? static_cast<std::int64_t>(cls->instanceSize) : 0);
  });
  fn("_object_getClassName", [this](GuestCall& c) {
    std::uint64_t object = c.pointer();
    c.returnPointer(guestString(object != 0 ? classOfObject(object)->name : "nil"));
  });
  fn("_object_setIvar", [this](GuestCall& c) {
    std::uint64_t object = c.pointer(), record = c.pointer(), value = c.pointer();
    auto it = ivars_.find(record);
    if (object != 0 && it != ivars_.end()) {
      cpu_.writePointer(ivarSlot(object, it->second), value);
    }
  });
  // Protocols are names only: a class's adopting one changes no message it answers.
  fn("_objc_getProtocol",
     [this, text](GuestCall& c) { c.returnPointer(guestString("protocol " + text(c.pointer()))); });
  fn("_class_addProtocol", [](GuestCall& c) {
    c.pointer();
    c.returnBool(c.pointer() != 0);
  });
  imports_.addFunction("_objc_msgSendSuper", [this] { superSend(false, false); });
  imports_.addFunction("_objc_msgSendSuper2", [this] { superSend(false, true); });
  for (auto [symbol, second] : {std::pair{"_objc_msgSendSuper_stret", false},
                                std::pair{"_objc_msgSendSuper2_stret", true}}) {
    imports_.addFunction(symbol, [this, second = second, symbol = symbol] {
      if (cpu_.arch() == GuestArch::Arm64) {
        throw std::runtime_error(fmt::format("{} does not exist on arm64", symbol + 1));
      }
      superSend(true, second);
    });
  }
}
