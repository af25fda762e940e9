// The device runtime's types and C entry points as guest code calls them, each message sent
// through objc_msgSend cast to its exact function type.
#pragma once

typedef struct objc_object* id;
typedef struct objc_selector* SEL;
typedef struct objc_class* Class;
typedef struct objc_ivar* Ivar;
typedef void (*IMP)(void);
#if __LP64__
typedef double CGFloat;
typedef _Bool BOOL;
#else
typedef float CGFloat;
typedef signed char BOOL;
#endif
typedef struct {
  CGFloat x, y, width, height;
} CGRect;

extern Class objc_getClass(const char*);
extern SEL sel_registerName(const char*);
extern Ivar class_getInstanceVariable(Class, const char*);
extern long ivar_getOffset(Ivar);
extern Class object_getClass(id);
extern void objc_msgSend(void);
#if !__LP64__
extern void objc_msgSend_stret(void);
#endif

#define STR(s) ((id)__builtin___CFStringMakeConstantString(s))
#define SEND(type, ...) ((type)objc_msgSend)(__VA_ARGS__)
