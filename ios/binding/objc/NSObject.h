// The root class: a wrapper of a device object's id, which does not own it (Ref.h does).
#pragma once

#include "Ref.h"
#include "runtime.h"

class NSObject {
public:
  NSObject() = default;
  explicit NSObject(id object) : object_(object) {}

  id object() const { return object_; }

  // Lenient readings: nil and objects without them give 0 or NO.
  float floatValue() const;
  bool boolValue() const;

protected:
  id object_ = nullptr;

private:
  // Ties the C++ object of an app class to the runtime object it is made for.
  template <class T> friend class objc::AppClass;
};

// The object in obj's instance variable of that name, or nothing when its class has no such
// object variable.
template <class T> Ref<T> objectInstanceVariable(id obj, const char* name) {
  Ivar ivar = class_getInstanceVariable(object_getClass(obj), name);
  const char* type = ivar == nullptr ? nullptr : ivar_getTypeEncoding(ivar);
  if (type == nullptr || type[0] != '@') {
    return nullptr;
  }
  return Ref<T>::retained(object_getIvar(obj, ivar));
}

// The handles shared with the host, and the app's classes made at run time; both need the
// root class first.
#include "AppClass.h"
#include "Handles.h"
