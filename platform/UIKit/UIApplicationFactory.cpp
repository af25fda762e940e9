/*
 * Maps runtime classes to the functions that construct them; registering a class again replaces
 * its function.
 */
#include "UIApplicationFactory.h"

#include "UIApplication.h"

#include <map>

namespace {

std::map<Class, UIApplicationFactory>& factories() {
  // Created on first use, since registrations run during static initialization, whose order across
  // source files is not fixed.
  static auto* table = new std::map<Class, UIApplicationFactory>;
  return *table;
}

} // namespace

bool UIApplicationRegisterFactory(Class cls, UIApplicationFactory factory) {
  if (cls == nullptr || factory == nullptr) {
    return false;
  }
  factories()[cls] = factory;
  return true;
}

Strong<NSObject> UIApplicationMakeObject(Class cls) {
  auto it = factories().find(cls);
  return it == factories().end() ? nullptr : it->second();
}

OBJC_APPLICATION_FACTORY(UIApplication)
