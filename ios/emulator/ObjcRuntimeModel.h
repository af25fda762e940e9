// A small model of the device's Objective-C runtime for guest code: classes by name (those the
// host platform registers, and those the guest makes at run time over them), selectors,
// objects that stand for host objects, instance variables laid out in guest memory, constant
// strings, weak references, autorelease pools, and objc_msgSend (and the super sends), which
// run a method the guest installed or the host code that answers the message. A message
// nobody answers stops the guest, as the device's "unrecognized selector" exception would.
// An instance of a class the guest made stands for a host object of the nearest host class
// above it, made when it is allocated: host messages answer for it and its guest methods win.
#pragma once

#include "GuestCall.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class GuestCpu;
class GuestHeap;
class HostImports;
class NSObject;
struct EmulationTrace;
struct objc_class;

class ObjcRuntimeModel {
public:
  using Object = std::shared_ptr<const NSObject>;

  // What a host method sees of one message.
  struct Message {
    ObjcRuntimeModel& runtime;
    GuestCall& call;
    std::uint64_t self;
    const Object& object;
    const std::string& selector;
  };
  using Method = std::function<void(Message&)>;
  using Factory = std::function<Object()>;
  enum class Result { Plain, Struct };
  // A method the guest added with class_addMethod, for the report.
  struct AddedMethod {
    std::string className, selector, types;
    bool classMethod = false;
  };

  ObjcRuntimeModel(GuestCpu& cpu, GuestHeap& heap, HostImports& imports, EmulationTrace& trace);
  ~ObjcRuntimeModel();

  // Host code for [className selector] (classMethod: [className selector] on the class).
  // A Struct result comes through objc_msgSend_stret on armv7.
  void addMethod(const std::string& className, const std::string& selector, bool classMethod,
                 Method method, Result result = Result::Plain);

  // How to make the host object that an instance of a guest-made subclass of className stands
  // for.
  void addFactory(const std::string& className, Factory factory);

  // Host objects that stand between host and guest objects (a table's data source), kept as
  // long as the emulation.
  void keepAlive(std::shared_ptr<void> object) { kept_.push_back(std::move(object)); }

  // A class of the device that the host has as plain C++ (no runtime class): its class methods
  // are host methods added for it.
  void addHostlessClass(const std::string& name, const std::string& superclass);

  std::uint64_t selector(const std::string& name);
  // The class object, or 0 when the host has no class of that name.
  std::uint64_t classNamed(const std::string& name);
  // The guest object that stands for a host object (the same one each time); 0 for nothing.
  std::uint64_t guestObject(const Object& object);
  // A fresh instance of a class that stands for nothing yet (+alloc); its init message makes
  // the host object, which stands at another address.
  std::uint64_t placeholder(std::uint64_t cls);
  // The host object a guest object stands for; nothing for 0. Throws for an address that is
  // no object or a class.
  Object hostObject(std::uint64_t address);
  // The guest pointer to a C string that lives as long as the emulation.
  std::uint64_t guestString(const std::string& text);
  // The bytes of the data object at owner, copied into guest memory once.
  std::uint64_t guestBytes(std::uint64_t owner, std::string_view bytes);
  GuestCpu& cpu() { return cpu_; }
  EmulationTrace& trace() { return trace_; }

  // Reference counts, as the device keeps them: a result of an alloc, new, copy or init
  // message is the caller's (+1), any other is borrowed; retain and release count against it.
  void returned(std::uint64_t object, const std::string& selector);
  void retain(std::uint64_t object);
  void release(std::uint64_t object);
  // Into the innermost pool; released at once when none is open (a pool nobody drains).
  void autorelease(std::uint64_t object);
  // The counts so far, to compare a later pass against.
  std::map<std::uint64_t, long> references() const { return references_; }
  // Objects whose count changed since before, one line each ("NSString 0x20001000: 1
  // reference(s) kept"): a pass that gives back what it takes leaves none.
  std::vector<std::string> referencesChangedSince(const std::map<std::uint64_t, long>& before);

  // What NSObject answers for an object or class at a guest address.
  bool responds(std::uint64_t object, std::uint64_t sel);
  bool isKindOf(std::uint64_t object, std::uint64_t cls);
  std::uint64_t classOf(std::uint64_t object);

  // Sends a message from the host with integer and pointer arguments (ids, NSInteger, BOOL),
  // as the platform would: runs the guest's method when it installed one. False with the
  // reason when the guest failed or nothing answers; result gets the raw result register(s).
  bool send(std::uint64_t self, const std::string& selector, std::string* error,
            std::span<const std::uint64_t> arguments = {}, std::uint64_t* result = nullptr);
  // The guest's class of that name (made at run time and registered), or 0.
  std::uint64_t guestClassNamed(const std::string& name) const;
  bool isGuestMade(std::uint64_t object);
  // Every method class_addMethod added, in order.
  const std::vector<AddedMethod>& addedMethods() const { return addedMethods_; }

  // Autorelease pools as the platform's run loop keeps one around each event.
  std::uint64_t pushPool();
  // Releases what was autoreleased since the push; false with the reason when a dealloc the
  // releases ran failed.
  bool popPool(std::uint64_t token, std::string* error);
  // Instances of guest-made classes deallocated so far, by class name, in order.
  const std::vector<std::string>& deallocated() const { return deallocated_; }

private:
  struct ModelIvar {
    std::string name, types;
    std::uint64_t offset = 0;
    std::ptrdiff_t hostOffset = 0;
    std::uint64_t record = 0; // the guest's Ivar
  };
  struct ModelClass {
    std::string name;
    ModelClass* superclass = nullptr;
    ModelClass* metaclass = nullptr;     // of a class; nullptr for a metaclass
    ModelClass* instanceClass = nullptr; // of a metaclass
    std::uint64_t address = 0;
    std::vector<ModelIvar> ivars; // inherited ones first
    std::uint64_t instanceSize = 0;
    std::map<std::uint64_t, std::uint64_t> guestMethods; // selector to the guest's implementation
    bool made = false;                                   // by objc_allocateClassPair
    bool registered = true; // objc_registerClassPair done (always for a host class)
    bool isMeta() const { return instanceClass != nullptr; }
  };

  ModelClass* modelClass(objc_class* host);
  // A class and its metaclass under superclass (nullptr: a root), with its instance variables.
  ModelClass* classPair(const std::string& name, ModelClass* superclass);
  void addIvar(ModelClass* cls, ModelIvar ivar);
  std::string guestText(std::uint64_t address) const;
  void addFunction(const char* symbol, std::function<void(GuestCall&)> body);
  ModelClass* classAt(std::uint64_t address) const;
  ModelClass* classOfObject(std::uint64_t address);
  const Method* findHostMethod(const ModelClass* cls, const std::string& selector,
                               Result* result) const;
  std::string selectorName(std::uint64_t sel) const;
  std::uint64_t implementation(ModelClass* cls, std::uint64_t sel);
  std::uint64_t hostImplementation(ModelClass* cls, std::uint64_t sel);
  void dispatch(bool structReturn);
  void dispatchFrom(ModelClass* start, GuestCall& call, std::uint64_t self, std::uint64_t sel,
                    bool structReturn);
  void superSend(bool structReturn, bool startAtSuperclass);
  void addClassFunctions();
  void addMemoryFunctions();
  std::uint64_t makeInstance(ModelClass* cls);
  void dealloc(std::uint64_t object);
  void storeWeak(std::uint64_t location, std::uint64_t object);
  void runHostMethod(const Method& method, GuestCall& call, std::uint64_t self,
                     const std::string& selector);
  void addRuntimeFunctions();
  std::uint64_t ivarSlot(std::uint64_t object, const ModelIvar& ivar);

  GuestCpu& cpu_;
  GuestHeap& heap_;
  HostImports& imports_;
  EmulationTrace& trace_;
  std::map<std::string, std::uint64_t> selectors_;
  std::unordered_map<std::uint64_t, std::string> selectorNames_;
  std::map<std::string, std::unique_ptr<ModelClass>> classes_;
  std::unordered_map<std::uint64_t, ModelIvar> ivars_; // by the guest's Ivar
  std::unordered_map<std::uint64_t, ModelClass*> classAddresses_;
  std::unordered_map<const NSObject*, std::uint64_t> guestObjects_;
  std::unordered_map<std::uint64_t, Object> hostObjects_;
  std::map<std::string, std::uint64_t> strings_;
  std::unordered_map<std::uint64_t, std::uint64_t> bytes_;
  std::map<std::uint64_t, long> references_; // owned + retains - releases, by object
  std::map<std::string, std::pair<Method, Result>> methods_; // "+Class sel" / "-Class sel"
  std::map<std::pair<ModelClass*, std::uint64_t>, std::uint64_t> hostImplementations_;
  ModelClass* constantStringClass_ = nullptr;
  std::map<std::string, Factory> factories_;
  std::vector<AddedMethod> addedMethods_;
  std::map<std::uint64_t, std::set<std::uint64_t>> weakLocations_; // object to its weak cells
  std::vector<std::vector<std::uint64_t>> pools_;                  // autoreleased, per pool
  std::set<std::uint64_t> dead_;                                   // deallocated instances
  std::vector<std::string> deallocated_;
  std::vector<std::shared_ptr<void>> kept_;
};
