#include "ObjcRuntimeModel.h"

#include "EmulationTrace.h"
#include "GuestCpu.h"
#include "GuestHeap.h"
#include "HostImports.h"

#include "Foundation/NSString.h"
#include "objc/objc-private.h"

#include <cctype>
#include <cstdlib>
#include <fmt/format.h>
#include <stdexcept>

namespace {
constexpr std::size_t kNameLimit = 4096;
// Sizes the guest allocation for a class; only the isa and superclass words are written by this
// code.
constexpr int kClassWords = 5; // isa, superclass, cache, vtable, data
constexpr int kIvarWords = 5;  // offset pointer, name, types, alignment, size
constexpr std::uint32_t kUtf16StringFlag = 0x10;
} // namespace

ObjcRuntimeModel::ObjcRuntimeModel(GuestCpu& cpu, GuestHeap& heap, HostImports& imports,
                                   EmulationTrace& trace)
    : cpu_(cpu), heap_(heap), imports_(imports), trace_(trace) {
  // The class of the image's @"..." literals: a string class of its own, as on the device.
  ModelClass* string = modelClass(reinterpret_cast<Class>(objc_getClass("NSString")));
  constantStringClass_ = classPair("__NSCFConstantString", string);
  constantStringClass_->instanceSize = 4 * cpu_.pointerSize();
  imports_.addData("___CFConstantStringClassReference", constantStringClass_->address);
  addRuntimeFunctions();
  addClassFunctions();
  addMemoryFunctions();
}

ObjcRuntimeModel::~ObjcRuntimeModel() = default;

void ObjcRuntimeModel::addMethod(const std::string& className, const std::string& selector,
                                 bool classMethod, Method method, Result result) {
  // The key reads like "-NSString length", with a plus sign for a class method. Registering the
  // same key again replaces the method. Entries must not be removed, because hostImplementation
  // keeps pointers to them.
  methods_[fmt::format("{}{} {}", classMethod ? '+' : '-', className, selector)] = {
      std::move(method), result};
}

std::uint64_t ObjcRuntimeModel::selector(const std::string& name) {
  // One address per name, so guest code can compare selectors as pointers. The reverse map lets
  // selectorName recover the text.
  auto [it, added] = selectors_.try_emplace(name, 0);
  if (added) {
    it->second = heap_.string(name);
    selectorNames_[it->second] = name;
  }
  return it->second;
}

std::string ObjcRuntimeModel::selectorName(std::uint64_t sel) const {
  auto it = selectorNames_.find(sel);
  if (it == selectorNames_.end()) {
    // Only addresses handed out by selector are accepted; a guest string with the same text at
    // another address is not a selector.
    throw std::runtime_error(fmt::format("0x{:x} is no registered selector", sel));
  }
  return it->second;
}

std::uint64_t ObjcRuntimeModel::guestString(const std::string& text) {
  // Interned apart from the selectors: the same text gives the same address again, but that
  // address is not entered in selectorNames_.
  auto [it, added] = strings_.try_emplace(text, 0);
  if (added) {
    it->second = heap_.string(text);
  }
  return it->second;
}

std::uint64_t ObjcRuntimeModel::guestBytes(std::uint64_t owner, std::string_view bytes) {
  // Cached by owner, not by content: a later call for the same owner returns the first copy,
  // whatever bytes it passes.
  auto [it, added] = bytes_.try_emplace(owner, 0);
  if (added) {
    it->second = heap_.allocate(bytes.size());
    cpu_.write(it->second, bytes.data(), bytes.size());
  }
  return it->second;
}

ObjcRuntimeModel::ModelClass* ObjcRuntimeModel::modelClass(objc_class* host) {
  if (host == nullptr) {
    return nullptr;
  }
  if (auto it = classes_.find(host->name); it != classes_.end()) {
    return it->second.get();
  }
  ModelClass* cls = classPair(host->name, modelClass(host->superclass));
  // Object instance variables, one pointer each after isa, as the host class declares them.
  unsigned p = cpu_.pointerSize();
  for (const objc_ivar& ivar : host->ivars) {
    if (!ivar.types.empty() && ivar.types[0] == '@') {
      addIvar(cls, {ivar.name, ivar.types, p * (1 + cls->ivars.size()), ivar.offset, 0});
    }
  }
  cls->instanceSize = p * (1 + cls->ivars.size());
  return cls;
}

ObjcRuntimeModel::ModelClass* ObjcRuntimeModel::classPair(const std::string& name,
                                                          ModelClass* superclass) {
  unsigned p = cpu_.pointerSize();
  auto cls = std::make_unique<ModelClass>();
  auto meta = std::make_unique<ModelClass>();
  cls->name = meta->name = name;
  cls->superclass = superclass;
  cls->metaclass = meta.get();
  meta->instanceClass = cls.get();
  meta->superclass = superclass != nullptr ? superclass->metaclass : cls.get();
  if (superclass != nullptr) {
    cls->ivars = superclass->ivars;
  }
  cls->instanceSize = superclass != nullptr ? superclass->instanceSize : p;
  meta->instanceSize = kClassWords * p;
  cls->address = heap_.allocate(kClassWords * p);
  meta->address = heap_.allocate(kClassWords * p);
  cpu_.writePointer(cls->address, meta->address);
  cpu_.writePointer(cls->address + p, superclass != nullptr ? superclass->address : 0);
  cpu_.writePointer(meta->address + p, meta->superclass->address);
  classAddresses_[cls->address] = cls.get();
  classAddresses_[meta->address] = meta.get();
  ModelClass* result = cls.get();
  classes_["+" + name] = std::move(meta);
  classes_[name] = std::move(cls);
  return result;
}

void ObjcRuntimeModel::addIvar(ModelClass* cls, ModelIvar ivar) {
  unsigned p = cpu_.pointerSize();
  ivar.record = heap_.allocate(kIvarWords * p);
  std::uint64_t offsetCell = heap_.allocate(4);
  auto offset32 = static_cast<std::uint32_t>(ivar.offset);
  cpu_.write(offsetCell, &offset32, 4);
  cpu_.writePointer(ivar.record, offsetCell);
  cpu_.writePointer(ivar.record + p, guestString(ivar.name));
  cpu_.writePointer(ivar.record + 2 * p, guestString(ivar.types));
  ivars_[ivar.record] = ivar;
  cls->ivars.push_back(ivar);
}

std::string ObjcRuntimeModel::guestText(std::uint64_t address) const {
  std::string text;
  if (address == 0 || !cpu_.readCString(address, kNameLimit, &text)) {
    throw std::runtime_error(fmt::format("0x{:x} is no C string", address));
  }
  return text;
}

void ObjcRuntimeModel::addFunction(const char* symbol, std::function<void(GuestCall&)> body) {
  imports_.addFunction(symbol, [this, body] {
    GuestCall call(cpu_);
    body(call);
  });
}

std::uint64_t ObjcRuntimeModel::classNamed(const std::string& name) {
  if (name == constantStringClass_->name) {
    return constantStringClass_->address;
  }
  if (std::uint64_t made = guestClassNamed(name)) {
    return made;
  }
  if (auto it = classes_.find(name);
      it != classes_.end() && !it->second->made && objc_getClass(name.c_str()) == nullptr) {
    return it->second->address; // a class the host has no runtime class for
  }
  ModelClass* cls = modelClass(reinterpret_cast<Class>(objc_getClass(name.c_str())));
  return cls != nullptr ? cls->address : 0;
}

ObjcRuntimeModel::ModelClass* ObjcRuntimeModel::classAt(std::uint64_t address) const {
  // Finds classes and metaclasses alike, and gives null for other addresses.
  auto it = classAddresses_.find(address);
  return it != classAddresses_.end() ? it->second : nullptr;
}

ObjcRuntimeModel::ModelClass* ObjcRuntimeModel::classOfObject(std::uint64_t address) {
  std::uint64_t isa = 0;
  if (dead_.contains(address)) {
    throw std::runtime_error(fmt::format("message to 0x{:x}, a deallocated instance", address));
  }
  if (!cpu_.read(address, &isa, cpu_.pointerSize()) || classAt(isa) == nullptr) {
    throw std::runtime_error(fmt::format("message to 0x{:x}, which is no object", address));
  }
  return classAt(isa);
}

std::uint64_t ObjcRuntimeModel::guestObject(const Object& object) {
  if (object == nullptr) {
    return 0;
  }
  // A host object keeps one guest address, so pointer comparison works in the guest. Its ivars are
  // copied when it is first mirrored and are not refreshed here.
  if (auto it = guestObjects_.find(object.get()); it != guestObjects_.end()) {
    return it->second;
  }
  ModelClass* cls = modelClass(object->runtimeClass());
  std::uint64_t address = heap_.allocate(cls->instanceSize);
  cpu_.writePointer(address, cls->address);
  // Both maps are filled before the ivars are followed; otherwise two objects that refer to each
  // other would recurse without end. The host reference stored here also keeps the object alive,
  // so its raw pointer stays a valid key.
  guestObjects_[object.get()] = address;
  hostObjects_[address] = object;
  for (const ModelIvar& ivar : cls->ivars) {
    // Reads the host member in place, which requires that an ivar with an object type is a
    // shared_ptr<NSObject> at that offset.
    const auto& value = *reinterpret_cast<const std::shared_ptr<NSObject>*>(
        reinterpret_cast<const char*>(object.get()) + ivar.hostOffset);
    cpu_.writePointer(address + ivar.offset, guestObject(value));
  }
  return address;
}

std::uint64_t ObjcRuntimeModel::placeholder(std::uint64_t cls) {
  ModelClass* model = classAt(cls);
  if (model == nullptr || model->isMeta()) {
    throw std::runtime_error("alloc sent to no class");
  }
  if (model->made) {
    return makeInstance(model);
  }
  std::uint64_t address = heap_.allocate(model->instanceSize);
  cpu_.writePointer(address, model->address);
  hostObjects_[address] = nullptr;
  return address;
}

ObjcRuntimeModel::Object ObjcRuntimeModel::hostObject(std::uint64_t address) {
  if (address == 0) {
    return nullptr;
  }
  if (auto it = hostObjects_.find(address); it != hostObjects_.end()) {
    return it->second;
  }
  unsigned p = cpu_.pointerSize();
  // A string literal lies in the image and is first seen by its address, so its host string is
  // made here on demand.
  if (cpu_.readPointer(address) == constantStringClass_->address) {
    std::uint32_t flags = 0;
    cpu_.read(address + p, &flags, 4);
    std::uint64_t bytes = cpu_.readPointer(address + 2 * p);
    std::uint64_t length = cpu_.readPointer(address + 3 * p);
    std::string text;
    if ((flags & kUtf16StringFlag) != 0) {
      throw std::runtime_error("UTF-16 constant strings are not modelled");
    }
    text.resize(length);
    if (length > (1u << 20) || !cpu_.read(bytes, text.data(), length)) {
      throw std::runtime_error(fmt::format("constant string at 0x{:x} is malformed", address));
    }
    Object string = NSStringFromUTF8(text);
    // Recorded in both directions: the literal yields the same host string next time, and that
    // string goes back to the guest as the literal's own address.
    hostObjects_[address] = string;
    guestObjects_[string.get()] = address;
    return string;
  }
  if (classAt(address) != nullptr) {
    return nullptr; // a class stands for no host object
  }
  throw std::runtime_error(fmt::format("0x{:x} is no object", address));
}

const ObjcRuntimeModel::Method* ObjcRuntimeModel::findHostMethod(const ModelClass* cls,
                                                                 const std::string& selector,
                                                                 Result* result) const {
  // Looks at this one class; walking up the superclasses is left to the callers. The result
  // argument is untouched when nothing is found.
  auto it = methods_.find(fmt::format("{}{} {}", cls->isMeta() ? '+' : '-', cls->name, selector));
  if (it == methods_.end()) {
    return nullptr;
  }
  *result = it->second.second;
  return &it->second.first;
}

std::uint64_t ObjcRuntimeModel::hostImplementation(ModelClass* cls, std::uint64_t sel) {
  // Cached per class and selector, so asking again gives the same guest address. The class has to
  // be the one that registered the method, since superclasses are not searched here and the
  // pointer found is used unchecked.
  auto [it, added] = hostImplementations_.try_emplace({cls, sel}, 0);
  if (!added) {
    return it->second;
  }
  std::string name = selectorName(sel);
  Result result = Result::Plain;
  const Method* method = findHostMethod(cls, name, &result);
  std::string label = fmt::format("{}[{} {}]", cls->isMeta() ? '+' : '-', cls->name, name);
  it->second = cpu_.addHostFunction(label, [this, method, result, name] {
    // On armv7 a struct result adds a hidden pointer ahead of self and shifts the arguments by
    // one; arm64 passes it in a register of its own.
    GuestCall call(cpu_, result == Result::Struct && cpu_.arch() == GuestArch::Armv7);
    std::uint64_t self = call.pointer();
    // Consumes the selector, so that the method's next read is its first real argument.
    call.pointer();
    runHostMethod(*method, call, self, name);
  });
  return it->second;
}

// The implementation a message reaches from cls: the guest's own where it installed one on
// the way up, else the host's; 0 when there is none.
std::uint64_t ObjcRuntimeModel::implementation(ModelClass* cls, std::uint64_t sel) {
  std::string name = selectorName(sel);
  // Within one class a guest method wins over a host method, but the nearer class wins overall: a
  // subclass's host method is chosen before a guest method installed on its superclass.
  for (ModelClass* c = cls; c != nullptr; c = c->superclass) {
    if (auto it = c->guestMethods.find(sel); it != c->guestMethods.end()) {
      return it->second;
    }
    Result result;
    if (findHostMethod(c, name, &result) != nullptr) {
      return hostImplementation(c, sel);
    }
  }
  return 0;
}

void ObjcRuntimeModel::runHostMethod(const Method& method, GuestCall& call, std::uint64_t self,
                                     const std::string& selector) {
  // Null for a class or a freshly allocated placeholder, so such methods have to work from self.
  Object object = hostObject(self);
  Message message{*this, call, self, object, selector};
  method(message);
}

void ObjcRuntimeModel::dispatch(bool structReturn) {
  GuestCall call(cpu_, structReturn);
  std::uint64_t self = call.pointer();
  std::uint64_t sel = call.pointer();
  dispatchFrom(nullptr, call, self, sel, structReturn);
}

// From the class of self, or from start for a super send (self already in place).
void ObjcRuntimeModel::dispatchFrom(ModelClass* start, GuestCall& call, std::uint64_t self,
                                    std::uint64_t sel, bool structReturn) {
  std::string name = selectorName(sel);
  if (self == 0) {
    trace_.message(fmt::format("[nil {}]", name));
    // A message to nil answers zero in every result register.
    for (int r = 0; r < 2; ++r) {
      cpu_.setReg(r, 0);
    }
    for (int r = 0; r < 4 && cpu_.arch() == GuestArch::Arm64; ++r) {
      cpu_.setFpReg(r, 0);
    }
    return;
  }
  ModelClass* cls = classOfObject(self);
  if (start != nullptr) {
    cls = start;
  }
  trace_.message(fmt::format("{}[{} {}]{}", cls->isMeta() ? '+' : '-', cls->name, name,
                             start != nullptr ? " (super)" : ""));
  for (ModelClass* c = cls; c != nullptr; c = c->superclass) {
    if (auto it = c->guestMethods.find(sel); it != c->guestMethods.end()) {
      cpu_.jump(it->second); // a tail call: the arguments are where the method expects them
      return;
    }
    Result result = Result::Plain;
    if (const Method* method = findHostMethod(c, name, &result)) {
      bool wantsStruct = result == Result::Struct && cpu_.arch() == GuestArch::Armv7;
      if (wantsStruct != structReturn) {
        throw std::runtime_error(fmt::format(
            "{}[{} {}] sent through {}: on armv7 it {}", cls->isMeta() ? '+' : '-', cls->name, name,
            structReturn ? "objc_msgSend_stret" : "objc_msgSend",
            wantsStruct ? "returns a struct (objc_msgSend_stret)" : "returns no struct"));
      }
      runHostMethod(*method, call, self, name);
      return;
    }
  }
  throw std::runtime_error(fmt::format("unrecognized selector sent to {}: {}[{} {}]",
                                       cls->isMeta() ? "class" : "instance",
                                       cls->isMeta() ? '+' : '-', cls->name, name));
}

bool ObjcRuntimeModel::send(std::uint64_t self, const std::string& name, std::string* error,
                            std::span<const std::uint64_t> arguments, std::uint64_t* result) {
  std::uint64_t sel = selector(name);
  std::uint64_t imp = implementation(classOfObject(self), sel);
  if (imp == 0) {
    *error = fmt::format("unrecognized selector {}", name);
    return false;
  }
  std::vector<std::uint64_t> all{self, sel};
  all.insert(all.end(), arguments.begin(), arguments.end());
  trace_.message(fmt::format("(platform) -[{} {}]", classOfObject(self)->name, name));
  return cpu_.call(imp, all, error, result);
}

void ObjcRuntimeModel::returned(std::uint64_t object, const std::string& selector) {
  auto family = [&](std::string_view prefix) {
    // The family is the selector's first word: "initWith..." is init, "initial" is not.
    return selector.starts_with(prefix) &&
           (selector.size() == prefix.size() ||
            !std::islower(static_cast<unsigned char>(selector[prefix.size()])));
  };
  if (object != 0 && (family("alloc") || family("new") || family("copy") || family("mutableCopy") ||
                      family("init"))) {
    ++references_[object];
  }
}

void ObjcRuntimeModel::retain(std::uint64_t object) {
  if (object != 0) {
    ++references_[object];
  }
}

void ObjcRuntimeModel::release(std::uint64_t object) {
  if (object != 0 && --references_[object] == 0 && isGuestMade(object)) {
    dealloc(object);
  }
}

std::vector<std::string>
ObjcRuntimeModel::referencesChangedSince(const std::map<std::uint64_t, long>& before) {
  std::vector<std::string> out;
  for (auto [object, now] : references_) {
    auto it = before.find(object);
    // An object missing from the snapshot counts as 0 before. Going from 1 to 3 reports 2
    // references kept, and from 0 to -1 reports 1 release too many.
    long count = now - (it != before.end() ? it->second : 0);
    if (count != 0) {
      // Classes are tested first, since classOfObject would return the metaclass, which has the
      // class's name and would read like an instance.
      std::string name = classAt(object) != nullptr ? "class" : classOfObject(object)->name;
      out.push_back(fmt::format("{} 0x{:x}: {} {}", name, object, std::abs(count),
                                count > 0 ? "reference(s) kept" : "release(s) too many"));
    }
  }
  return out;
}

bool ObjcRuntimeModel::responds(std::uint64_t object, std::uint64_t sel) {
  return implementation(classOfObject(object), sel) != 0;
}

bool ObjcRuntimeModel::isKindOf(std::uint64_t object, std::uint64_t cls) {
  // For a class object the walk starts at its metaclass and ends at the root class, so a class
  // counts as a kind of the root class.
  for (ModelClass* c = classOfObject(object); c != nullptr; c = c->superclass) {
    if (c->address == cls) {
      return true;
    }
  }
  return false;
}

std::uint64_t ObjcRuntimeModel::classOf(std::uint64_t object) {
  // A class answers itself, not its metaclass, unlike _object_getClass below.
  return classAt(object) != nullptr ? object : classOfObject(object)->address;
}

std::uint64_t ObjcRuntimeModel::ivarSlot(std::uint64_t object, const ModelIvar& ivar) {
  return object + ivar.offset;
}

void ObjcRuntimeModel::addRuntimeFunctions() {
  auto text = [this](std::uint64_t address) { return guestText(address); };
  auto fn = [this](const char* symbol, std::function<void(GuestCall&)> body) {
    addFunction(symbol, std::move(body));
  };
  auto ivarOf = [this](std::uint64_t record) -> const ModelIvar* {
    auto it = ivars_.find(record);
    return it != ivars_.end() ? &it->second : nullptr;
  };

  imports_.addFunction("_objc_msgSend", [this] { dispatch(false); });
  imports_.addFunction("_objc_msgSend_stret", [this] {
    if (cpu_.arch() == GuestArch::Arm64) {
      throw std::runtime_error("objc_msgSend_stret does not exist on arm64");
    }
    dispatch(true);
  });
  fn("_objc_getClass",
     [this, text](GuestCall& c) { c.returnPointer(classNamed(text(c.pointer()))); });
  fn("_objc_lookUpClass",
     [this, text](GuestCall& c) { c.returnPointer(classNamed(text(c.pointer()))); });
  fn("_sel_registerName",
     [this, text](GuestCall& c) { c.returnPointer(selector(text(c.pointer()))); });
  fn("_sel_getUid", [this, text](GuestCall& c) { c.returnPointer(selector(text(c.pointer()))); });
  fn("_sel_getName",
     [this](GuestCall& c) { c.returnPointer(guestString(selectorName(c.pointer()))); });
  fn("_object_getClass", [this](GuestCall& c) {
    std::uint64_t object = c.pointer();
    c.returnPointer(object == 0 ? 0 : classOfObject(object)->address);
  });
  fn("_class_getName", [this](GuestCall& c) {
    ModelClass* cls = classAt(c.pointer());
    c.returnPointer(cls != nullptr ? guestString(cls->name) : guestString("nil"));
  });
  fn("_class_getSuperclass", [this](GuestCall& c) {
    ModelClass* cls = classAt(c.pointer());
    c.returnPointer(cls != nullptr && cls->superclass != nullptr ? cls->superclass->address : 0);
  });
  fn("_class_getInstanceVariable", [this, text](GuestCall& c) {
    ModelClass* cls = classAt(c.pointer());
    std::string name = text(c.pointer());
    std::uint64_t record = 0;
    for (const ModelIvar& ivar : cls != nullptr ? cls->ivars : std::vector<ModelIvar>{}) {
      if (ivar.name == name) {
        record = ivar.record;
      }
    }
    c.returnPointer(record);
  });
  fn("_ivar_getOffset", [ivarOf](GuestCall& c) {
    const ModelIvar* ivar = ivarOf(c.pointer());
    c.returnInteger(ivar != nullptr ? static_cast<std::int64_t>(ivar->offset) : 0);
  });
  fn("_ivar_getName", [this, ivarOf](GuestCall& c) {
    const ModelIvar* ivar = ivarOf(c.pointer());
    c.returnPointer(ivar != nullptr ? guestString(ivar->name) : 0);
  });
  fn("_ivar_getTypeEncoding", [this, ivarOf](GuestCall& c) {
    const ModelIvar* ivar = ivarOf(c.pointer());
    c.returnPointer(ivar != nullptr ? guestString(ivar->types) : 0);
  });
  fn("_object_getIvar", [this, ivarOf](GuestCall& c) {
    std::uint64_t object = c.pointer();
    const ModelIvar* ivar = ivarOf(c.pointer());
    c.returnPointer(object != 0 && ivar != nullptr ? cpu_.readPointer(ivarSlot(object, *ivar)) : 0);
  });
  fn("_object_getInstanceVariable", [this, text](GuestCall& c) {
    std::uint64_t object = c.pointer();
    std::string name = text(c.pointer());
    std::uint64_t out = c.pointer();
    std::uint64_t record = 0;
    if (object != 0) {
      for (const ModelIvar& ivar : classOfObject(object)->ivars) {
        if (ivar.name == name) {
          record = ivar.record;
          if (out != 0) {
            cpu_.writePointer(out, cpu_.readPointer(ivarSlot(object, ivar)));
          }
        }
      }
    }
    c.returnPointer(record);
  });
  fn("_class_getMethodImplementation", [this](GuestCall& c) {
    ModelClass* cls = classAt(c.pointer());
    std::uint64_t sel = c.pointer();
    c.returnPointer(cls != nullptr ? implementation(cls, sel) : 0);
  });
  fn("_class_respondsToSelector", [this](GuestCall& c) {
    ModelClass* cls = classAt(c.pointer());
    std::uint64_t sel = c.pointer();
    c.returnBool(cls != nullptr && implementation(cls, sel) != 0);
  });
  auto install = [this](ModelClass* cls, std::uint64_t sel, std::uint64_t imp) {
    std::uint64_t old = implementation(cls, sel);
    cls->guestMethods[sel] = imp;
    return old;
  };
  fn("_class_replaceMethod", [this, install](GuestCall& c) {
    ModelClass* cls = classAt(c.pointer());
    std::uint64_t sel = c.pointer(), imp = c.pointer();
    if (cls == nullptr) {
      throw std::runtime_error("class_replaceMethod on no class");
    }
    c.returnPointer(install(cls, sel, imp));
  });
  fn("_MSHookMessageEx", [this, install](GuestCall& c) {
    ModelClass* cls = classAt(c.pointer());
    std::uint64_t sel = c.pointer(), imp = c.pointer(), result = c.pointer();
    if (cls == nullptr || imp == 0) {
      throw std::runtime_error("MSHookMessageEx without a class or an implementation");
    }
    std::string method =
        fmt::format("{}[{} {}]", cls->isMeta() ? '+' : '-', cls->name, selectorName(sel));
    std::uint64_t old = install(cls, sel, imp);
    if (result != 0) {
      cpu_.writePointer(result, old);
    }
    trace_.hook(method);
  });
  for (const char* retaining : {"_objc_retain", "_objc_retainAutoreleasedReturnValue"}) {
    fn(retaining, [this](GuestCall& c) {
      std::uint64_t object = c.pointer();
      retain(object);
      c.returnPointer(object);
    });
  }
  for (const char* identity : {"_objc_autorelease", "_objc_autoreleaseReturnValue"}) {
    fn(identity, [this](GuestCall& c) {
      std::uint64_t object = c.pointer();
      autorelease(object);
      c.returnPointer(object);
    });
  }
  fn("_objc_retainAutorelease", [](GuestCall& c) { c.returnPointer(c.pointer()); });
  fn("_objc_release", [this](GuestCall& c) { release(c.pointer()); });
}
