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

static Class applicationClass, thingClass, controllerClass;

#define USER_THEMES "/var/mobile/Library/Vantrel"
#define SETTINGS "/var/mobile/Library/Preferences/org.vantrel.vantrel.plist"

#ifdef FAULT_ROW_SELECTOR
// The binding's row reading sends the other selector of the index path.
#define ROW "section"
#else
#define ROW "row"
#endif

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

static id fileManager(void) {
  return SEND(id(*)(id, SEL), (id)objc_getClass("NSFileManager"),
              sel_registerName("defaultManager"));
}

static id userThemes(void) {
  return SEND(id(*)(id, SEL, id, id*), fileManager(),
              sel_registerName("contentsOfDirectoryAtPath:error:"), STR(USER_THEMES), (id*)0);
}

static long indexOf(id path, const char* which) {
  return SEND(long (*)(id, SEL), path, sel_registerName(which));
}

static id nameAt(id self, id path) {
  return SEND(id(*)(id, SEL, unsigned long), field(self, "_names"),
              sel_registerName("objectAtIndex:"), (unsigned long)indexOf(path, ROW));
}

static id currentTheme(void) {
  id settings = SEND(id(*)(id, SEL, id), (id)objc_getClass("NSDictionary"),
                     sel_registerName("dictionaryWithContentsOfFile:"), STR(SETTINGS));
  return SEND(id(*)(id, SEL, id), settings, sel_registerName("objectForKey:"), STR("CurrentTheme"));
}

static void loadView(id self, SEL cmd) {
  (void)cmd;
  id screen = SEND(id(*)(id, SEL), (id)objc_getClass("UIScreen"), sel_registerName("mainScreen"));
#if __LP64__
  CGRect frame = SEND(CGRect(*)(id, SEL), screen, sel_registerName("applicationFrame"));
#else
  CGRect frame =
      ((CGRect(*)(id, SEL))objc_msgSend_stret)(screen, sel_registerName("applicationFrame"));
#endif
  id view = SEND(id(*)(id, SEL, CGRect),
                 SEND(id(*)(id, SEL), (id)objc_getClass("UIView"), sel_registerName("alloc")),
                 sel_registerName("initWithFrame:"), frame);
  SEND(void (*)(id, SEL, id), self, sel_registerName("setView:"), view);
  CGRect tableFrame = {0, 60, 320, 400};
  id table = SEND(id(*)(id, SEL, CGRect, long),
                  SEND(id(*)(id, SEL), (id)objc_getClass("UITableView"), sel_registerName("alloc")),
                  sel_registerName("initWithFrame:style:"), tableFrame, 0l);
  setField(self, "_names", SEND(id(*)(id, SEL), userThemes(), sel_registerName("retain")));
  SEND(void (*)(id, SEL, id), table, sel_registerName("setDataSource:"), self);
  SEND(void (*)(id, SEL, id), table, sel_registerName("setDelegate:"), self);
  SEND(void (*)(id, SEL, id), view, sel_registerName("addSubview:"), table);
  objc_release(table);
  objc_release(view);
}

static long numberOfSections(id self, SEL cmd, id table) {
  (void)self, (void)cmd, (void)table;
  return 2;
}

static id titleForHeader(id self, SEL cmd, id table, long section) {
  (void)self, (void)cmd, (void)table;
  return section == 0 ? STR("System") : STR("User");
}

static long numberOfRows(id self, SEL cmd, id table, long section) {
  (void)cmd, (void)table;
  return section == 0 ? 0
                      : SEND(long (*)(id, SEL), field(self, "_names"), sel_registerName("count"));
}

static id cellForRow(id self, SEL cmd, id table, id path) {
  (void)cmd;
  id cell = SEND(id(*)(id, SEL, id), table, sel_registerName("dequeueReusableCellWithIdentifier:"),
                 STR("Cell"));
  if (!cell) {
    cell =
        SEND(id(*)(id, SEL, long, id),
             SEND(id(*)(id, SEL), (id)objc_getClass("UITableViewCell"), sel_registerName("alloc")),
             sel_registerName("initWithStyle:reuseIdentifier:"), 0l, STR("Cell"));
    objc_autorelease(cell);
  }
  id name = nameAt(self, path);
  SEND(void (*)(id, SEL, id), SEND(id(*)(id, SEL), cell, sel_registerName("textLabel")),
       sel_registerName("setText:"), name);
  id button = SEND(id(*)(id, SEL, long), (id)objc_getClass("UIButton"),
                   sel_registerName("buttonWithType:"), 2l);
  SEND(void (*)(id, SEL, long), button, sel_registerName("setTag:"), indexOf(path, ROW));
  SEND(void (*)(id, SEL, id), cell, sel_registerName("setAccessoryView:"), button);
  BOOL current = SEND(BOOL(*)(id, SEL, id), name, sel_registerName("isEqual:"), currentTheme());
  SEND(void (*)(id, SEL, long), cell, sel_registerName("setAccessoryType:"), current ? 3l : 0l);
  return cell;
}

static BOOL canEditRow(id self, SEL cmd, id table, id path) {
  (void)self, (void)cmd, (void)table;
  return indexOf(path, "section") == 1;
}

static void didSelectRow(id self, SEL cmd, id table, id path) {
  (void)cmd;
  id keys[2] = {STR("CurrentTheme"), STR("System")};
  id values[2] = {nameAt(self, path), STR("NO")};
  id settings = SEND(id(*)(id, SEL, id*, id*, unsigned long), (id)objc_getClass("NSDictionary"),
                     sel_registerName("dictionaryWithObjects:forKeys:count:"), values, keys, 2ul);
  SEND(BOOL(*)(id, SEL, id, BOOL), settings, sel_registerName("writeToFile:atomically:"),
       STR(SETTINGS), 1);
  SEND(void (*)(id, SEL), table, sel_registerName("reloadData"));
}

static void commitEditing(id self, SEL cmd, id table, long style, id path) {
  (void)cmd;
  if (style != 1) {
    return;
  }
  id folder =
      SEND(id(*)(id, SEL, id, ...), (id)objc_getClass("NSString"),
           sel_registerName("stringWithFormat:"), STR(USER_THEMES "/%@"), nameAt(self, path));
  SEND(BOOL(*)(id, SEL, id, id*), fileManager(), sel_registerName("removeItemAtPath:error:"),
       folder, (id*)0);
  objc_release(field(self, "_names"));
  setField(self, "_names", SEND(id(*)(id, SEL), userThemes(), sel_registerName("retain")));
  SEND(void (*)(id, SEL), table, sel_registerName("reloadData"));
}

static void didFinishLaunching(id self, SEL cmd, id application) {
  (void)cmd;
  check(application == self);
  // A host message answers for the instance of the guest's subclass.
  check(SEND(BOOL(*)(id, SEL, id), self, sel_registerName("isKindOfClass:"),
             (id)objc_getClass("UIApplication")));
  checkMemory();
  id screen = SEND(id(*)(id, SEL), (id)objc_getClass("UIScreen"), sel_registerName("mainScreen"));
#if __LP64__
  CGRect bounds = SEND(CGRect(*)(id, SEL), screen, sel_registerName("bounds"));
#else
  CGRect bounds = ((CGRect(*)(id, SEL))objc_msgSend_stret)(screen, sel_registerName("bounds"));
#endif
  id window = SEND(id(*)(id, SEL, CGRect),
                   SEND(id(*)(id, SEL), (id)objc_getClass("UIWindow"), sel_registerName("alloc")),
                   sel_registerName("initWithFrame:"), bounds);
  setField(self, "_window", window);
  id controller = make(controllerClass);
  setField(self, "_controller", controller);
  // The guest's loadView runs when the view is first asked for.
  id view = SEND(id(*)(id, SEL), controller, sel_registerName("view"));
  check(view != 0 && SEND(BOOL(*)(id, SEL), controller, sel_registerName("isViewLoaded")));
  check(SEND(id(*)(id, SEL), controller, sel_registerName("view")) == view);
  SEND(void (*)(id, SEL, id), window, sel_registerName("addSubview:"), view);
  SEND(void (*)(id, SEL), window, sel_registerName("makeKeyAndVisible"));
}

int main(int argc, char** argv) {
  void* pool = objc_autoreleasePoolPush();
  applicationClass = objc_allocateClassPair(objc_getClass("UIApplication"), "MiniApplication", 0);
  unsigned char idAlignment = sizeof(id) == 8 ? 3 : 2;
  check(class_addIvar(applicationClass, "_window", sizeof(id), idAlignment, "@"));
  check(class_addIvar(applicationClass, "_controller", sizeof(id), idAlignment, "@"));
  check(!class_addIvar(applicationClass, "_window", sizeof(id), idAlignment, "@"));
  class_addMethod(applicationClass, sel_registerName("applicationDidFinishLaunching:"),
                  (IMP)didFinishLaunching, "v@:@");
  class_addProtocol(applicationClass, objc_getProtocol("UIApplicationDelegate"));
  objc_registerClassPair(applicationClass);
  check(objc_allocateClassPair(objc_getClass("NSObject"), "MiniApplication", 0) == 0);

  controllerClass = objc_allocateClassPair(objc_getClass("UIViewController"), "MiniController", 0);
  class_addIvar(controllerClass, "_names", sizeof(id), idAlignment, "@");
  struct {
    const char* name;
    IMP imp;
    const char* types;
  } methods[] = {
      {"loadView", (IMP)loadView, "v@:"},
      {"numberOfSectionsInTableView:", (IMP)numberOfSections, sizeof(long) == 8 ? "q@:@" : "i@:@"},
      {"tableView:titleForHeaderInSection:", (IMP)titleForHeader,
       sizeof(long) == 8 ? "@@:@q" : "@@:@i"},
      {"tableView:numberOfRowsInSection:", (IMP)numberOfRows,
       sizeof(long) == 8 ? "q@:@q" : "i@:@i"},
      {"tableView:cellForRowAtIndexPath:", (IMP)cellForRow, "@@:@@"},
      {"tableView:canEditRowAtIndexPath:", (IMP)canEditRow, sizeof(long) == 8 ? "B@:@@" : "c@:@@"},
      {"tableView:didSelectRowAtIndexPath:", (IMP)didSelectRow, "v@:@@"},
      {"tableView:commitEditingStyle:forRowAtIndexPath:", (IMP)commitEditing,
       sizeof(long) == 8 ? "v@:@q@" : "v@:@i@"},
  };
  for (unsigned i = 0; i < sizeof methods / sizeof methods[0]; ++i) {
    check(class_addMethod(controllerClass, sel_registerName(methods[i].name), methods[i].imp,
                          methods[i].types));
  }
  objc_registerClassPair(controllerClass);

  thingClass = objc_allocateClassPair(objc_getClass("NSObject"), "MiniThing", 0);
  class_addMethod(thingClass, sel_registerName("dealloc"), (IMP)thingDealloc, "v@:");
  objc_registerClassPair(thingClass);

#if defined(FAULT_NO_APPLICATION_MAIN)
  // A main that forgets to hand over.
  (void)argc, (void)argv;
  objc_autoreleasePoolPop(pool);
  return 0;
#else
#ifdef FAULT_PRINCIPAL
  id principal = STR("MiniApplicaton"); // misspelt
#else
  id principal = STR("MiniApplication");
#endif
  int result = UIApplicationMain(argc, argv, principal, principal);
  // UIApplicationMain never returns.
  abort();
  objc_autoreleasePoolPop(pool);
  return result;
#endif
}
