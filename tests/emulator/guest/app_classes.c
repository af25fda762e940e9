// An application made as the device build makes its classes: at run time, over the
// runtime's C entry points, before main hands over to UIApplicationMain. Each check of the
// runtime's behaviour that fails calls abort(), which stops the emulation with its name.
#include "runtime.h"

typedef struct objc_protocol Protocol;
struct objc_super {
  id receiver;
  Class superClass;
};

extern Class objc_allocateClassPair(Class, const char*, unsigned long);
extern void objc_registerClassPair(Class);
extern BOOL class_addIvar(Class, const char*, unsigned long, unsigned char, const char*);
extern BOOL class_addMethod(Class, SEL, IMP, const char*);
extern BOOL class_addProtocol(Class, Protocol*);
extern Protocol* objc_getProtocol(const char*);
extern id object_getIvar(id, Ivar);
extern void object_setIvar(id, Ivar, id);
extern id objc_initWeak(id*, id);
extern id objc_loadWeakRetained(id*);
extern void objc_destroyWeak(id*);
extern void objc_copyWeak(id*, id*);
extern void* objc_autoreleasePoolPush(void);
extern void objc_autoreleasePoolPop(void*);
extern id objc_autorelease(id);
extern void objc_release(id);
extern void objc_msgSendSuper2(void);
extern int UIApplicationMain(int, char**, id, id);
extern void abort(void);

#define SUPER(type, ...) ((type)objc_msgSendSuper2)(__VA_ARGS__)

static Class applicationClass, thingClass;

static void check(int ok) {
  if (!ok) {
    abort();
  }
}

static id make(Class cls) {
  id object = SEND(id(*)(id, SEL), (id)cls, sel_registerName("alloc"));
  return SEND(id(*)(id, SEL), object, sel_registerName("init"));
}

static id field(id self, const char* name) {
  return object_getIvar(self, class_getInstanceVariable(object_getClass(self), name));
}

static void setField(id self, const char* name, id value) {
  object_setIvar(self, class_getInstanceVariable(object_getClass(self), name), value);
}

// Weak references read as nil once the last release or the pool's pop deallocated the thing.
static void checkMemory(void) {
  id thing = make(thingClass);
  id weak, copy;
  check(objc_initWeak(&weak, thing) == thing);
  objc_copyWeak(&copy, &weak);
  objc_release(thing);
  check(objc_loadWeakRetained(&weak) == 0 && objc_loadWeakRetained(&copy) == 0);
  objc_destroyWeak(&weak);
  objc_destroyWeak(&copy);

  void* pool = objc_autoreleasePoolPush();
  thing = objc_autorelease(make(thingClass));
  objc_initWeak(&weak, thing);
  id held = objc_loadWeakRetained(&weak);
  check(held == thing);
  objc_release(held);
  objc_autoreleasePoolPop(pool);
  check(objc_loadWeakRetained(&weak) == 0);
  objc_destroyWeak(&weak);
}

static void thingDealloc(id self, SEL cmd) {
  struct objc_super super = {self, thingClass};
  SUPER(void (*)(struct objc_super*, SEL), &super, cmd);
}

static void didFinishLaunching(id self, SEL cmd, id application) {
  (void)cmd;
  check(application == self);
  // A host message answers for the instance of the guest's subclass.
  check(SEND(BOOL(*)(id, SEL, id), self, sel_registerName("isKindOfClass:"),
             (id)objc_getClass("UIApplication")));
  checkMemory();
  setField(self, "_launched", STR("launched"));
  check(field(self, "_launched") != 0);
}

int main(int argc, char** argv) {
  void* pool = objc_autoreleasePoolPush();
  applicationClass = objc_allocateClassPair(objc_getClass("UIApplication"), "MiniApplication", 0);
  check(class_addIvar(applicationClass, "_launched", sizeof(id), sizeof(id) == 8 ? 3 : 2, "@"));
  check(!class_addIvar(applicationClass, "_launched", sizeof(id), 2, "@"));
  class_addMethod(applicationClass, sel_registerName("applicationDidFinishLaunching:"),
                  (IMP)didFinishLaunching, "v@:@");
  class_addProtocol(applicationClass, objc_getProtocol("UIApplicationDelegate"));
  objc_registerClassPair(applicationClass);
  check(objc_allocateClassPair(objc_getClass("NSObject"), "MiniApplication", 0) == 0);

  thingClass = objc_allocateClassPair(objc_getClass("NSObject"), "MiniThing", 0);
  class_addMethod(thingClass, sel_registerName("dealloc"), (IMP)thingDealloc, "v@:");
  objc_registerClassPair(thingClass);

  int result = UIApplicationMain(argc, argv, STR("MiniApplication"), STR("MiniApplication"));
  // UIApplicationMain never returns.
  abort();
  objc_autoreleasePoolPop(pool);
  return result;
}
