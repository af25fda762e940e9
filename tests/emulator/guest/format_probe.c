// stringWithFormat: with every kind of variadic argument, written into a property list: what
// the emulator read for each must be what the caller passed. On armv7 the first double
// straddles r3 and the stack, and the long long stands at a 4-byte-aligned stack slot.
typedef struct objc_object* id;
typedef struct objc_selector* SEL;
typedef struct objc_class* Class;
#if __LP64__
typedef _Bool BOOL;
#else
typedef signed char BOOL;
#endif

extern Class objc_getClass(const char*);
extern SEL sel_registerName(const char*);
extern void objc_msgSend(void);

#define STR(s) ((id)__builtin___CFStringMakeConstantString(s))

// Called by the loader's test through its exported name.
__attribute__((visibility("default"))) int probe_sum(int a, int b, int c, int d) {
  return a - b + c * d;
}

__attribute__((constructor)) static void probe(void) {
  id text = ((id(*)(id, SEL, id, ...))objc_msgSend)(
      (id)objc_getClass("NSString"), sel_registerName("stringWithFormat:"),
      STR("%.3f|%d|%ld|%lld|%u|%x|%g|%s|%@|%c|%%|%5d|%@"), 2.5, -7, -123456L, -9876543210LL,
      4000000000u, 0xbeefu, 1e-3, "text", STR("object"), 'Z', 42, (id)0);
  id keys[1] = {STR("Formatted")};
  id values[1] = {text};
  id dictionary = ((id(*)(id, SEL, id*, id*, unsigned long))objc_msgSend)(
      (id)objc_getClass("NSDictionary"), sel_registerName("dictionaryWithObjects:forKeys:count:"),
      values, keys, 1ul);
  ((BOOL(*)(id, SEL, id, BOOL))objc_msgSend)(dictionary, sel_registerName("writeToFile:atomically:"),
                                            STR("/var/mobile/probe.plist"), 1);
}
