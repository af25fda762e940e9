// A banner hook written straight over the runtime's C entry points, as a device binding
// sends its messages: the exact function type of each call, _stret for a struct on armv7,
// CGFloat and BOOL by architecture, @"..." as constant strings.
#include "runtime.h"

extern void MSHookMessageEx(Class, SEL, IMP, IMP*);

// Filled in by MSHookMessageEx in install; layout ends by calling it.
static void (*previous)(id, SEL);

// Adds the ivar's byte offset to the object's address and reads the pointer there, without
// retaining it. An ivar that is not found gives nil, and messages to nil do nothing.
static id ivar(id self, const char* name) {
  Ivar v = class_getInstanceVariable(object_getClass(self), name);
  return v ? *(id*)((char*)self + ivar_getOffset(v)) : 0;
}

#ifdef FAULT_OTHER_FLOAT
// The colour's components passed at the other width: float on arm64, double on armv7.
#if __LP64__
typedef float ColourFloat;
#else
typedef double ColourFloat;
#endif
#else
typedef CGFloat ColourFloat;
#endif
#ifdef FAULT_SELECTOR
#define SET_TEXT_COLOR "setTextColour:"
#else
#define SET_TEXT_COLOR "setTextColor:"
#endif

static id colour(id theme, id r, id g, id b) {
  float c[3];
  id keys[3] = {r, g, b};
  for (int i = 0; i < 3; ++i) {
    id value = SEND(id(*)(id, SEL, id), theme, sel_registerName("objectForKey:"), keys[i]);
    c[i] = SEND(float (*)(id, SEL), value, sel_registerName("floatValue"));
  }
  id colour = SEND(id(*)(id, SEL, ColourFloat, ColourFloat, ColourFloat, ColourFloat),
                   (id)objc_getClass("UIColor"), sel_registerName("colorWithRed:green:blue:alpha:"),
                   c[0], c[1], c[2], 1.0);
#ifdef FAULT_RETAIN
  // A reference taken and never given back: every banner would leak its colours.
  SEND(id(*)(id, SEL), colour, sel_registerName("retain"));
#endif
  return colour;
}

static id readDictionary(id path) {
  return SEND(id(*)(id, SEL, id), (id)objc_getClass("NSDictionary"),
              sel_registerName("dictionaryWithContentsOfFile:"), path);
}

static void layout(id self, SEL cmd) {
  id path = STR("/var/mobile/Library/Preferences/org.vantrel.vantrel.plist");
  id settings = readDictionary(path);
  id manager =
      SEND(id(*)(id, SEL), (id)objc_getClass("NSFileManager"), sel_registerName("defaultManager"));
  if (!settings &&
      !SEND(BOOL(*)(id, SEL, id), manager, sel_registerName("fileExistsAtPath:"), path)) {
    id keys[2] = {STR("CurrentTheme"), STR("System")};
    id values[2] = {STR("Aqua Shine"), STR("YES")};
    id defaults = SEND(id(*)(id, SEL, id*, id*, unsigned long), (id)objc_getClass("NSDictionary"),
                       sel_registerName("dictionaryWithObjects:forKeys:count:"), values, keys, 2ul);
    SEND(BOOL(*)(id, SEL, id, BOOL), defaults, sel_registerName("writeToFile:atomically:"), path,
         1);
    settings = readDictionary(path);
  }
  SEL objectForKey = sel_registerName("objectForKey:");
  SEL format = sel_registerName("stringWithFormat:");
  id NSString = (id)objc_getClass("NSString");
  id name = SEND(id(*)(id, SEL, id, ...), NSString, format, STR("%@"),
                 SEND(id(*)(id, SEL, id), settings, objectForKey, STR("CurrentTheme")));
  id flag = SEND(id(*)(id, SEL, id, ...), NSString, format, STR("%@"),
                 SEND(id(*)(id, SEL, id), settings, objectForKey, STR("System")));
  BOOL system = SEND(BOOL(*)(id, SEL, id), flag, sel_registerName("isEqualToString:"), STR("YES"));
  id info = SEND(id(*)(id, SEL, id, ...), NSString, format,
                 system ? STR("/Library/Application Support/Vantrel/%@/Info.plist")
                        : STR("/var/mobile/Library/Vantrel/%@/Info.plist"),
                 name);
  id theme = readDictionary(info);

  id view = ivar(self, "_backgroundImageView");
  SEND(void (*)(id, SEL, id), view, sel_registerName("setBackgroundColor:"),
       colour(theme, STR("BackgroundColorR"), STR("BackgroundColorG"), STR("BackgroundColorB")));
#if __LP64__ || defined(FAULT_NO_STRET)
  CGRect frame = SEND(CGRect(*)(id, SEL), view, sel_registerName("frame"));
#else
  CGRect frame = ((CGRect(*)(id, SEL))objc_msgSend_stret)(view, sel_registerName("frame"));
#endif
  frame.height = 500;
  SEND(void (*)(id, SEL, CGRect), view, sel_registerName("setFrame:"), frame);
  id picture = SEND(id(*)(id, SEL, id, ...), NSString, format,
                    system ? STR("/Library/Application Support/Vantrel/%@/bannerbg@2x.png")
                           : STR("/var/mobile/Library/Vantrel/%@/bannerbg@2x.png"),
                    name);
  SEND(void (*)(id, SEL, id), view, sel_registerName("setImage:"),
       SEND(id(*)(id, SEL, id), (id)objc_getClass("UIImage"),
            sel_registerName("imageWithContentsOfFile:"), picture));
  SEND(void (*)(id, SEL, id), ivar(self, "_messageLabel"), sel_registerName(SET_TEXT_COLOR),
       colour(theme, STR("MessageColorR"), STR("MessageColorG"), STR("MessageColorB")));
  SEND(void (*)(id, SEL, id), ivar(self, "_titleLabel"), sel_registerName(SET_TEXT_COLOR),
       colour(theme, STR("TitleColorR"), STR("TitleColorG"), STR("TitleColorB")));
  previous(self, cmd);
}

__attribute__((constructor)) static void install(void) {
  Class banner = objc_getClass("SBBulletinBannerView");
  // The constructor runs at load, so the class must be registered by then; otherwise nothing is
  // hooked.
  if (banner) {
    MSHookMessageEx(banner, sel_registerName("layoutSubviews"), (IMP)layout, (IMP*)&previous);
  }
}
