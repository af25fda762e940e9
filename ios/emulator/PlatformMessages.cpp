/*
 * Answers the Objective-C messages that guest code sends to Foundation and UIKit classes with host
 * code. Each handler is a lambda that reads its arguments from the guest call in the order the
 * selector declares them, turns guest addresses into host objects through the runtime model, calls
 * the host class and puts the result back into the call. The handlers keep no state of their own:
 * objects, reference counts and copied bytes live in the runtime model, and file accesses go to
 * its trace. Input that is not modelled, such as another text encoding or an unknown format
 * directive, ends in a std::runtime_error instead of a guessed answer.
 */
#include "PlatformMessages.h"

#include "MessageArguments.h"

#include "EmulationTrace.h"
#include "GuestCpu.h"
#include "ObjcRuntimeModel.h"

#include "Foundation/NSArray.h"
#include "Foundation/NSData.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSError.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSNumber.h"
#include "Foundation/NSString.h"
#include "UIKit/NSIndexPath.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UITableView.h"
#include "UIKit/UITableViewCell.h"
#include "UIKit/UIViewController.h"
#include "UIKit/UIWindow.h"

#include <fmt/format.h>
#include <stdexcept>

namespace {

using namespace MessageArguments;
// 65536, the bound on object counts and nil-terminated lists that come from the guest, so that a
// garbage count or a missing nil cannot keep a loop reading guest memory.
constexpr std::uint64_t kCountLimit = 1 << 16;
// NSUTF8StringEncoding, the one encoding the string and data conversions below accept.
constexpr std::int64_t kUTF8Encoding = 4;

// stringWithFormat:'s arguments, read by the directives of the format as printf does.
Ref<NSString> formatted(Message& m, const std::string& format) {
  // Variadic arguments carry no types, so the directives alone tell how wide each one is. They
  // have to be read strictly in order with the right width: one misread argument would shift those
  // after it.
  std::vector<NSString::FormatArgument> arguments;
  std::vector<Ref<NSObject>> objects;
  // The arguments keep the address of elements of this vector, so it must not reallocate while it
  // grows. A %@ takes two characters of the format, so its length is more than enough room.
  objects.reserve(format.size());
  // A guest long is as wide as a pointer: 4 bytes on a 32-bit device, 8 on a 64-bit one.
  unsigned longSize = m.runtime.cpu().pointerSize();
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      continue;
    }
    // The scan passes flags, width, precision and length modifiers up to the conversion letter.
    // With "%-5.2lld" it skips "-5.2", the first l sets size to that of a long, the second sets it
    // to 8, and it stops at d. An h leaves size at 4, since shorter integers are promoted to int
    // in a variadic call.
    unsigned size = 4, longs = 0;
    for (++i; i < format.size(); ++i) {
      char c = format[i];
      if (c == '*') {
        // A width or precision given as * is an int argument of its own that comes before the
        // value, so it is taken here, during the scan.
        arguments.emplace_back(static_cast<long long>(m.call.variadicInteger(4)));
      } else if (c == 'l') {
        size = ++longs == 1 ? longSize : 8;
      } else if (c == 'q' || c == 'j') {
        size = 8;
      } else if (c == 'z' || c == 't') {
        size = longSize;
      } else if (std::string_view("-+ #0123456789.hL'").find(c) == std::string_view::npos) {
        break;
      }
    }
    // The format ended inside a directive, as in "100%": there is no conversion letter, so no
    // value is read for it.
    if (i >= format.size()) {
      break;
    }
    switch (format[i]) {
    case '%':
      break;
    case '@':
      // The object is kept in objects until the text is made, because the format argument holds
      // only a raw pointer to it and the address of its slot. A nil argument becomes an empty
      // slot.
      objects.push_back(m.runtime.hostObject(m.call.variadicPointer()));
      arguments.emplace_back(NSString::ObjectArgument{objects.back().get(), &objects.back()});
      break;
    case 'd':
    case 'i':
    case 'c':
      // A char also arrives as an int, so %c takes the same path with size 4.
      arguments.emplace_back(static_cast<long long>(m.call.variadicInteger(size)));
      break;
    case 'u':
    case 'x':
    case 'X':
    case 'o': {
      std::int64_t v = m.call.variadicInteger(size);
      // A 4-byte value is cut to 32 bits before it is widened. If v holds -1, %u gives 4294967295
      // and not 18446744073709551615.
      arguments.emplace_back(size == 8
                                 ? static_cast<unsigned long long>(v)
                                 : static_cast<unsigned long long>(static_cast<std::uint32_t>(v)));
      break;
    }
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
      // A float is promoted to double in a variadic call, so these directives read a double
      // whatever the guest passed.
      arguments.emplace_back(m.call.variadicDouble());
      break;
    case 's':
      arguments.emplace_back(cString(m, m.call.variadicPointer()));
      break;
    default:
      // Without knowing the width of the argument, the ones after it could not be found, so the
      // message fails here. %p is one that ends up here.
      throw std::runtime_error(fmt::format("format directive %{} is not modelled", format[i]));
    }
  }
  return NSString::stringWithFormatArguments(format, arguments);
}

// Messages that every object answers. The loop adds one set for instances and one for classes,
// since a class is an object too and the guest may retain it or ask for its class. Those that
// return the receiver give back m.self, the guest address, so the guest keeps the same pointer.
void addObjectMethods(ObjcRuntimeModel& rt) {
  for (bool classMethod : {false, true}) {
    rt.addMethod("NSObject", "self", classMethod, [](Message& m) { m.call.returnPointer(m.self); });
    rt.addMethod("NSObject", "retain", classMethod, [](Message& m) {
      m.runtime.retain(m.self);
      m.call.returnPointer(m.self);
    });
    rt.addMethod("NSObject", "autorelease", classMethod, [](Message& m) {
      m.runtime.autorelease(m.self);
      m.call.returnPointer(m.self);
    });
    rt.addMethod("NSObject", "release", classMethod, [](Message& m) { m.runtime.release(m.self); });
    rt.addMethod("NSObject", "respondsToSelector:", classMethod, [](Message& m) {
      std::uint64_t sel = m.call.pointer();
      m.call.returnBool(m.runtime.responds(m.self, sel));
    });
    rt.addMethod("NSObject", "isKindOfClass:", classMethod, [](Message& m) {
      m.call.returnBool(m.runtime.isKindOf(m.self, m.call.pointer()));
    });
    rt.addMethod("NSObject", "class", classMethod,
                 [](Message& m) { m.call.returnPointer(m.runtime.classOf(m.self)); });
  }
  rt.addMethod("NSObject", "alloc", true, [](Message& m) {
    std::uint64_t instance = m.runtime.placeholder(m.self);
    // The count is entered here under the selector alloc, which makes the instance the caller's
    // (+1). It stands for no host object until its init message.
    m.runtime.returned(instance, m.selector);
    m.call.returnPointer(instance);
  });
  rt.addMethod("NSObject", "isEqual:", false, [](Message& m) {
    Object other = m.runtime.hostObject(m.call.pointer());
    m.call.returnBool(m.object != nullptr ? m.object->isEqual(other.get()) : m.self == 0);
  });
  rt.addMethod("NSObject", "description", false,
               [](Message& m) { returnObject(m, m.object->description()); });
}

void addValueMethods(ObjcRuntimeModel& rt) {
  // The readings strings and numbers answer; other objects do not.
  for (const char* cls : {"NSString", "NSNumber"}) {
    // These readings are called through the NSObject pointer of the message, with no cast, so the
    // same lambdas serve strings and numbers.
    rt.addMethod(cls, "floatValue", false,
                 [](Message& m) { m.call.returnFloat(m.object->floatValue()); });
    rt.addMethod(cls, "doubleValue", false,
                 [](Message& m) { m.call.returnDouble(m.object->doubleValue()); });
    rt.addMethod(cls, "intValue", false,
                 [](Message& m) { m.call.returnInteger(m.object->intValue()); });
    rt.addMethod(cls, "integerValue", false, [](Message& m) {
      // NSInteger is 32 bits wide on a 32-bit guest and 64 on a 64-bit one. A value of 3000000000
      // fits only the second, so the pointer size picks the reading.
      m.call.returnInteger(m.runtime.cpu().pointerSize() == 8 ? m.object->longLongValue()
                                                              : m.object->intValue());
    });
    rt.addMethod(cls, "longLongValue", false,
                 [](Message& m) { m.call.returnInteger(m.object->longLongValue()); });
    rt.addMethod(cls, "boolValue", false,
                 [](Message& m) { m.call.returnBool(m.object->boolValue()); });
  }
  rt.addMethod("NSNumber", "stringValue", false,
               [](Message& m) { returnObject(m, m.object->description()); });
  // Each maker reads its argument with the accessor of the declared type, because float, double
  // and integer arguments are passed differently.
  rt.addMethod("NSNumber", "numberWithFloat:", true,
               [](Message& m) { returnObject(m, NSNumber::numberWithFloat(m.call.float32())); });
  rt.addMethod("NSNumber", "numberWithDouble:", true,
               [](Message& m) { returnObject(m, NSNumber::numberWithDouble(m.call.float64())); });
  rt.addMethod("NSNumber", "numberWithInt:", true,
               [](Message& m) { returnObject(m, NSNumber::numberWithInt(m.call.int32())); });
  rt.addMethod("NSNumber", "numberWithBool:", true,
               [](Message& m) { returnObject(m, NSNumber::numberWithBool(m.call.boolean())); });

  rt.addMethod("NSString", "stringWithUTF8String:", true, [](Message& m) {
    returnObject(m, NSString::stringWithUTF8String(cString(m, m.call.pointer())));
  });
  rt.addMethod("NSString", "stringWithString:", true, [](Message& m) {
    returnObject(
        m, NSStringFromUTF8(
               argument<NSString>(m.runtime.hostObject(m.call.pointer()), "string")->string()));
  });
  rt.addMethod("NSString", "stringWithFormat:", true, [](Message& m) {
    auto format = argument<NSString>(m.runtime.hostObject(m.call.pointer()), "format");
    if (format == nullptr) {
      throw std::runtime_error("stringWithFormat: with a nil format");
    }
    returnObject(m, formatted(m, format->string()));
  });
  rt.addMethod("NSString", "initWithBytes:length:encoding:", false, [](Message& m) {
    std::uint64_t bytes = m.call.pointer();
    auto length = static_cast<std::uint64_t>(m.call.longInteger());
    std::int64_t encoding = m.call.longInteger();
    // The receiver must still be the placeholder that alloc returned. One that already stands for
    // a host object has been through an init.
    if (m.object != nullptr) {
      throw std::runtime_error("initWithBytes:length:encoding: sent to a string made before");
    }
    // Checked before the buffer is allocated. A negative length from the guest has become a huge
    // unsigned number by now, so the same comparison turns it down.
    if (encoding != kUTF8Encoding || length > kTextLimit) {
      throw std::runtime_error(
          fmt::format("encoding {} or length {} not modelled", encoding, length));
    }
    // The new string stands at an address of its own, so the guest has to go on with the result
    // and not with the receiver. Without this release the placeholder would keep its count and
    // show up as a kept reference.
    m.runtime.release(m.self); // init takes over the reference alloc gave
    std::string text(length, '\0');
    if (!m.runtime.cpu().read(bytes, text.data(), length)) {
      throw std::runtime_error("initWithBytes:length:encoding: bytes outside memory");
    }
    returnObject(m, NSStringFromUTF8(text));
  });
  rt.addMethod("NSString", "dataUsingEncoding:", false, [](Message& m) {
    std::int64_t encoding = m.call.longInteger();
    if (encoding != kUTF8Encoding) {
      throw std::runtime_error(fmt::format("encoding {} not modelled", encoding));
    }
    returnObject(m, NSData::dataWithBytes(receiver<NSString>(m)->string()));
  });
  rt.addMethod("NSData", "bytes", false, [](Message& m) {
    // The receiver's address is the key of the copy, so asking the same data object again gives
    // the same guest pointer.
    m.call.returnPointer(m.runtime.guestBytes(m.self, receiver<NSData>(m)->bytes()));
  });
  rt.addMethod("NSData", "length", false, [](Message& m) {
    m.call.returnInteger(static_cast<std::int64_t>(receiver<NSData>(m)->length()));
  });
  rt.addMethod("NSString", "UTF8String", false, [](Message& m) {
    // The text stays in guest memory for the whole emulation, so the pointer remains valid even
    // after the string itself is released.
    m.call.returnPointer(m.runtime.guestString(receiver<NSString>(m)->string()));
  });
  rt.addMethod("NSString", "length", false, [](Message& m) {
    m.call.returnInteger(static_cast<std::int64_t>(receiver<NSString>(m)->length()));
  });
  rt.addMethod("NSString", "isEqualToString:", false, [](Message& m) {
    auto other = argument<NSString>(m.runtime.hostObject(m.call.pointer()), "string");
    m.call.returnBool(receiver<NSString>(m)->isEqualToString(other));
  });
  // A string is its own description, so the receiver goes back and no new object is made.
  rt.addMethod("NSString", "description", false, [](Message& m) { m.call.returnPointer(m.self); });
}

void addCollectionMethods(ObjcRuntimeModel& rt) {
  // Reads count guest pointers from a C array and turns them into host objects. The step is the
  // guest's pointer size: with 4-byte pointers and an array at 0x1000, element 2 is read from
  // 0x1008. A count of 0 gives an empty list, and a nil element throws, because Foundation's
  // collections cannot hold nil.
  auto objectsAt = [](Message& m, std::uint64_t array, std::uint64_t count) {
    if (count > kCountLimit) {
      throw std::runtime_error("object count out of range");
    }
    std::vector<Ref<NSObject>> objects;
    unsigned p = m.runtime.cpu().pointerSize();
    for (std::uint64_t i = 0; i < count; ++i) {
      objects.push_back(m.runtime.hostObject(m.runtime.cpu().readPointer(array + i * p)));
      if (objects.back() == nullptr) {
        throw std::runtime_error("nil in a collection");
      }
    }
    return objects;
  };
  // Pairs keys and objects by index and takes the length from keys, so objects must be at least as
  // long. Both callers see to that: one reads the two arrays with the same count, the other
  // appends to both lists in step. Keys are stored by their text, so they have to be strings.
  auto dictionaryOf = [](const std::vector<Ref<NSObject>>& objects,
                         const std::vector<Ref<NSObject>>& keys) {
    NSDictionary::Storage entries;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      entries.emplace_back(argument<NSString>(keys[i], "key")->string(), objects[i]);
    }
    return std::make_shared<NSDictionary>(std::move(entries));
  };
  // The helpers are captured by copy, because the handler runs long after this function and its
  // locals are gone.
  rt.addMethod("NSDictionary", "dictionaryWithObjects:forKeys:count:", true,
               [objectsAt, dictionaryOf](Message& m) {
                 std::uint64_t objects = m.call.pointer(), keys = m.call.pointer();
                 std::uint64_t count = static_cast<std::uint64_t>(m.call.longInteger());
                 // The two arrays may be read in either order here, since all the call's own
                 // arguments were taken before.
                 returnObject(
                     m, dictionaryOf(objectsAt(m, objects, count), objectsAt(m, keys, count)));
               });
  rt.addMethod("NSDictionary", "dictionaryWithObjectsAndKeys:", true, [dictionaryOf](Message& m) {
    // The order in the call is object, then key. The arguments a, k1, b, k2, nil give the objects
    // a, b and the keys k1, k2.
    std::vector<Ref<NSObject>> objects, keys;
    // The first object is the fixed argument, the rest variadic, up to a nil object.
    for (std::uint64_t object = m.call.pointer(); object != 0; object = m.call.variadicPointer()) {
      if (objects.size() > kCountLimit) {
        throw std::runtime_error("no nil after the objects and keys");
      }
      objects.push_back(m.runtime.hostObject(object));
      keys.push_back(m.runtime.hostObject(m.call.variadicPointer()));
    }
    returnObject(m, dictionaryOf(objects, keys));
  });
  rt.addMethod("NSDictionary", "dictionaryWithObjects:forKeys:", true, [](Message& m) {
    auto objects = argument<NSArray>(m.runtime.hostObject(m.call.pointer()), "objects");
    auto keys = argument<NSArray>(m.runtime.hostObject(m.call.pointer()), "keys");
    if (objects->count() != keys->count()) {
      throw std::runtime_error("dictionaryWithObjects:forKeys: with lists of unequal length");
    }
    // The result of argument is dropped: the call is there to check that each key is a string
    // before the host builds the dictionary.
    for (std::size_t i = 0; i < keys->count(); ++i) {
      argument<NSString>(keys->objectAtIndex(i), "key");
    }
    returnObject(m, NSDictionary::dictionaryWithObjectsForKeys(objects, keys));
  });
  rt.addMethod("NSDictionary", "dictionaryWithContentsOfFile:", true, [](Message& m) {
    auto path = argument<NSString>(m.runtime.hostObject(m.call.pointer()), "path");
    // Traced before the file is read, so a read that fails is in the trace as well.
    m.runtime.trace().file("read", path->string());
    returnObject(m, NSDictionary::dictionaryWithContentsOfFile(path));
  });
  rt.addMethod("NSDictionary", "objectForKey:", false, [](Message& m) {
    auto key = argument<NSString>(m.runtime.hostObject(m.call.pointer()), "key");
    returnObject(m, receiver<NSDictionary>(m)->objectForKey(key));
  });
  rt.addMethod("NSDictionary", "count", false, [](Message& m) {
    m.call.returnInteger(static_cast<std::int64_t>(receiver<NSDictionary>(m)->count()));
  });
  rt.addMethod("NSDictionary", "writeToFile:atomically:", false, [](Message& m) {
    auto path = argument<NSString>(m.runtime.hostObject(m.call.pointer()), "path");
    bool atomically = m.call.boolean();
    // The attempt is traced before the write and its outcome after it, so the two can be told
    // apart.
    m.runtime.trace().file(atomically ? "write" : "write (not atomically)", path->string());
    bool written = receiver<NSDictionary>(m)->writeToFileAtomically(path, atomically);
    traceWritten(m, path->string(), written);
    m.call.returnBool(written);
  });
  rt.addMethod("NSArray", "array", true, [](Message& m) { returnObject(m, NSArray::array()); });
  rt.addMethod("NSArray", "arrayWithObjects:count:", true, [objectsAt](Message& m) {
    std::uint64_t objects = m.call.pointer();
    std::uint64_t count = static_cast<std::uint64_t>(m.call.longInteger());
    returnObject(m, NSArray::arrayWithObjects(objectsAt(m, objects, count)));
  });
  rt.addMethod("NSArray", "count", false, [](Message& m) {
    m.call.returnInteger(static_cast<std::int64_t>(receiver<NSArray>(m)->count()));
  });
  rt.addMethod("NSArray", "containsObject:", false, [](Message& m) {
    Object object = m.runtime.hostObject(m.call.pointer());
    m.call.returnBool(receiver<NSArray>(m)->containsObject(object));
  });
  rt.addMethod("NSArray", "objectAtIndex:", false, [](Message& m) {
    auto array = receiver<NSArray>(m);
    // As an unsigned number an index of -1 is far above any count, so the one comparison below
    // covers both ends.
    auto index = static_cast<std::uint64_t>(m.call.longInteger());
    if (index >= array->count()) {
      throw std::runtime_error("objectAtIndex: beyond the end");
    }
    returnObject(m, array->objectAtIndex(index));
  });
  // The shared pointer is built over an empty owner: it points to the manager but has no count, so
  // dropping the last copy deletes nothing.
  rt.addMethod("NSFileManager", "defaultManager", true, [](Message& m) {
    // The process's one manager, which the host keeps: held, never owned.
    returnObject(m, Object(Object{}, NSFileManager::defaultManager()));
  });
  rt.addMethod("NSFileManager", "contentsOfDirectoryAtPath:error:", false, [](Message& m) {
    auto path = argument<NSString>(m.runtime.hostObject(m.call.pointer()), "path");
    // Set up after path has been read, as error: is the second argument of the selector.
    ErrorOut error(m);
    m.runtime.trace().file("list", path->string());
    returnObject(m, receiver<NSFileManager>(m)->contentsOfDirectoryAtPathError(path, error.host()));
  });
  rt.addMethod("NSFileManager", "fileExistsAtPath:", false, [](Message& m) {
    auto path = argument<NSString>(m.runtime.hostObject(m.call.pointer()), "path");
    m.runtime.trace().file("exists", path->string());
    m.call.returnBool(receiver<NSFileManager>(m)->fileExistsAtPath(path));
  });
}

void addUIKitMethods(ObjcRuntimeModel& rt) {
  rt.addMethod("UIColor", "colorWithRed:green:blue:alpha:", true, [](Message& m) {
    // Initialisers in one declaration run from left to right, so the components are read in the
    // order the guest passed them. Read inside the call's argument list, their order would be
    // unspecified. A CGFloat is 4 bytes on a 32-bit guest and 8 on a 64-bit one, which cgFloat
    // leaves out of sight here.
    double r = m.call.cgFloat(), g = m.call.cgFloat(), b = m.call.cgFloat(), a = m.call.cgFloat();
    returnObject(m, UIColor::colorWithRedGreenBlueAlpha(r, g, b, a));
  });
  rt.addMethod("UIColor", "colorWithWhite:alpha:", true, [](Message& m) {
    double w = m.call.cgFloat(), a = m.call.cgFloat();
    returnObject(m, UIColor::colorWithWhiteAlpha(w, a));
  });
  rt.addMethod("UIImage", "imageWithContentsOfFile:", true, [](Message& m) {
    auto path = argument<NSString>(m.runtime.hostObject(m.call.pointer()), "path");
    m.runtime.trace().file("read", path->string());
    returnObject(m, UIImage::imageWithContentsOfFile(path));
  });
  // A rectangle is four CGFloats, too large for armv7's result registers, so frame and bounds are
  // marked Struct to match the guest's objc_msgSend_stret.
  rt.addMethod(
      "UIView", "frame", false,
      [](Message& m) { m.call.returnRect(guestRect(receiver<UIView>(m)->frame())); },
      ObjcRuntimeModel::Result::Struct);
  rt.addMethod(
      "UIView", "bounds", false,
      [](Message& m) { m.call.returnRect(guestRect(receiver<UIView>(m)->bounds())); },
      ObjcRuntimeModel::Result::Struct);
  rt.addMethod("UIView", "setFrame:", false,
               [](Message& m) { receiver<UIView>(m)->setFrame(hostRect(m.call.rect())); });
  rt.addMethod("UIView", "setBackgroundColor:", false, [](Message& m) {
    receiver<UIView>(m)->setBackgroundColor(
        argument<UIColor>(m.runtime.hostObject(m.call.pointer()), "colour"));
  });
  rt.addMethod("UIView", "backgroundColor", false,
               [](Message& m) { returnObject(m, receiver<UIView>(m)->backgroundColor()); });
  rt.addMethod("UIView", "layoutSubviews", false, [](Message& m) {
    // The view's own layout in the host runtime: what a replacement calls as the previous one.
    auto view = receiver<UIView>(m);
    // The trace names the receiver's own runtime class, not UIView, under which the handler is
    // registered.
    m.runtime.trace().ran(fmt::format("-[{} layoutSubviews]", class_getName(view->runtimeClass())));
    // Sent through the host's runtime instead of called directly, so the implementation found for
    // the view's own class runs.
    objc_msgSend<void>(view.get(), sel_registerName("layoutSubviews"));
  });
  rt.addMethod("UIImageView", "setImage:", false, [](Message& m) {
    receiver<UIImageView>(m)->setImage(
        argument<UIImage>(m.runtime.hostObject(m.call.pointer()), "image"));
  });
  rt.addMethod("UIImageView", "image", false,
               [](Message& m) { returnObject(m, receiver<UIImageView>(m)->image()); });
  rt.addMethod("UILabel", "setTextColor:", false, [](Message& m) {
    receiver<UILabel>(m)->setTextColor(
        argument<UIColor>(m.runtime.hostObject(m.call.pointer()), "colour"));
  });
  rt.addMethod("UILabel", "textColor", false,
               [](Message& m) { returnObject(m, receiver<UILabel>(m)->textColor()); });
}

// The host classes that the guest's own classes may stand on.
void addFactories(ObjcRuntimeModel& rt) {
  // Each call makes a new object, so two instances of a guest class never share the host object
  // they stand for.
  rt.addFactory("NSObject", [] { return std::make_shared<NSObject>(); });
  rt.addFactory("UIApplication", [] { return std::make_shared<UIApplication>(); });
  rt.addFactory("UIViewController", [] { return std::make_shared<UIViewController>(); });
  rt.addFactory("UIView", [] { return std::make_shared<UIView>(); });
}

} // namespace

// The handlers capture no reference to runtime; they reach it through the message they are given.
// No class and selector pair is added twice for the same kind of receiver, so no handler replaces
// another from this list.
void PlatformMessages::addTo(ObjcRuntimeModel& runtime) {
  addFactories(runtime);
  addObjectMethods(runtime);
  addValueMethods(runtime);
  addCollectionMethods(runtime);
  addUIKitMethods(runtime);
}
