// A small model of the device's Objective-C runtime for guest code: classes by name (those the
// host platform registers), selectors, objects that stand for host objects, instance
// variables laid out in guest memory, constant strings, and objc_msgSend, which runs a
// method the guest installed or the host code that answers the message. A message nobody
// answers stops the guest, as the device's "unrecognized selector" exception would.
#pragma once

#include "GuestCall.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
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
  enum class Result { Plain, Struct };

  ObjcRuntimeModel(GuestCpu& cpu, GuestHeap& heap, HostImports& imports, EmulationTrace& trace);
  ~ObjcRuntimeModel();

  // Host code for [className selector] (classMethod: [className selector] on the class).
  // A Struct result comes through objc_msgSend_stret on armv7.
  void addMethod(const std::string& className, const std::string& selector, bool classMethod,
                 Method method, Result result = Result::Plain);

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
  // The counts so far, to compare a later pass against.
  std::map<std::uint64_t, long> references() const { return references_; }
  // Objects whose count changed since before, one line each ("NSString 0x20001000: 1
  // reference(s) kept"): a pass that gives back what it takes leaves none.
  std::vector<std::string> referencesChangedSince(const std::map<std::uint64_t, long>& before);

  // What NSObject answers for an object or class at a guest address.
  bool responds(std::uint64_t object, std::uint64_t sel);
  bool isKindOf(std::uint64_t object, std::uint64_t cls);
  std::uint64_t classOf(std::uint64_t object);

  // Sends a message with no arguments from the host: runs the guest's method when it
  // installed one. False with the reason when the guest failed.
  bool send(std::uint64_t self, const std::string& selector, std::string* error);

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
    bool isMeta() const { return instanceClass != nullptr; }
  };

  ModelClass* modelClass(objc_class* host);
  ModelClass* classAt(std::uint64_t address) const;
  ModelClass* classOfObject(std::uint64_t address);
  const Method* findHostMethod(const ModelClass* cls, const std::string& selector,
                               Result* result) const;
  std::string selectorName(std::uint64_t sel) const;
  std::uint64_t implementation(ModelClass* cls, std::uint64_t sel);
  std::uint64_t hostImplementation(ModelClass* cls, std::uint64_t sel);
  void dispatch(bool structReturn);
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
};
