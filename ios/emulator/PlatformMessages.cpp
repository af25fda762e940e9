#include "PlatformMessages.h"

#include "GuestTableDataSource.h"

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

using Message = ObjcRuntimeModel::Message;
using Object = ObjcRuntimeModel::Object;
constexpr std::size_t kTextLimit = 1 << 20;
constexpr std::uint64_t kCountLimit = 1 << 16;
constexpr std::int64_t kUTF8Encoding = 4;

// An argument of class T, or nothing for nil; an object of another class is the caller's
// fault, which the device would not forgive either.
template <class T> Ref<T> argument(const Object& object, const char* what) {
  if (object == nullptr) {
    return nullptr;
  }
  auto typed = std::dynamic_pointer_cast<const T>(object);
  if (typed == nullptr) {
    throw std::runtime_error(fmt::format("{} is not of the class the method takes", what));
  }
  return typed;
}

template <class T> std::shared_ptr<T> receiver(const Message& m) {
  auto typed = std::const_pointer_cast<T>(std::dynamic_pointer_cast<const T>(m.object));
  if (typed == nullptr) {
    throw std::runtime_error(fmt::format("{} sent to an object of another class", m.selector));
  }
  return typed;
}

void returnObject(Message& m, const Object& object) {
  std::uint64_t address = m.runtime.guestObject(object);
  m.runtime.returned(address, m.selector);
  m.call.returnPointer(address);
}

std::string cString(Message& m, std::uint64_t address) {
  std::string text;
  if (address == 0 || !m.runtime.cpu().readCString(address, kTextLimit, &text)) {
    throw std::runtime_error(fmt::format("0x{:x} is no C string", address));
  }
  return text;
}

GuestRect guestRect(CGRect r) {
  return {r.origin.x, r.origin.y, r.size.width, r.size.height};
}
CGRect hostRect(GuestRect r) {
  return CGRectMake(r.x, r.y, r.width, r.height);
}

// stringWithFormat:'s arguments, read by the directives of the format as printf does.
Ref<NSString> formatted(Message& m, const std::string& format) {
  std::vector<NSString::FormatArgument> arguments;
  std::vector<Ref<NSObject>> objects;
  objects.reserve(format.size());
  unsigned longSize = m.runtime.cpu().pointerSize();
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      continue;
    }
    unsigned size = 4, longs = 0;
    for (++i; i < format.size(); ++i) {
      char c = format[i];
      if (c == '*') {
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
    if (i >= format.size()) {
      break;
    }
    switch (format[i]) {
    case '%':
      break;
    case '@':
      objects.push_back(m.runtime.hostObject(m.call.variadicPointer()));
      arguments.emplace_back(NSString::ObjectArgument{objects.back().get(), &objects.back()});
      break;
    case 'd':
    case 'i':
    case 'c':
      arguments.emplace_back(static_cast<long long>(m.call.variadicInteger(size)));
      break;
    case 'u':
    case 'x':
    case 'X':
    case 'o': {
      std::int64_t v = m.call.variadicInteger(size);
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
      arguments.emplace_back(m.call.variadicDouble());
      break;
    case 's':
      arguments.emplace_back(cString(m, m.call.variadicPointer()));
      break;
    default:
      throw std::runtime_error(fmt::format("format directive %{} is not modelled", format[i]));
    }
  }
  return NSString::stringWithFormatArguments(format, arguments);
}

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
    rt.addMethod(cls, "floatValue", false,
                 [](Message& m) { m.call.returnFloat(m.object->floatValue()); });
    rt.addMethod(cls, "doubleValue", false,
                 [](Message& m) { m.call.returnDouble(m.object->doubleValue()); });
    rt.addMethod(cls, "intValue", false,
                 [](Message& m) { m.call.returnInteger(m.object->intValue()); });
    rt.addMethod(cls, "integerValue", false, [](Message& m) {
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
    if (m.object != nullptr) {
      throw std::runtime_error("initWithBytes:length:encoding: sent to a string made before");
    }
    if (encoding != kUTF8Encoding || length > kTextLimit) {
      throw std::runtime_error(
          fmt::format("encoding {} or length {} not modelled", encoding, length));
    }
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
    m.call.returnPointer(m.runtime.guestBytes(m.self, receiver<NSData>(m)->bytes()));
  });
  rt.addMethod("NSData", "length", false, [](Message& m) {
    m.call.returnInteger(static_cast<std::int64_t>(receiver<NSData>(m)->length()));
  });
  rt.addMethod("NSString", "UTF8String", false, [](Message& m) {
    m.call.returnPointer(m.runtime.guestString(receiver<NSString>(m)->string()));
  });
  rt.addMethod("NSString", "length", false, [](Message& m) {
    m.call.returnInteger(static_cast<std::int64_t>(receiver<NSString>(m)->length()));
  });
  rt.addMethod("NSString", "isEqualToString:", false, [](Message& m) {
    auto other = argument<NSString>(m.runtime.hostObject(m.call.pointer()), "string");
    m.call.returnBool(receiver<NSString>(m)->isEqualToString(other));
  });
  rt.addMethod("NSString", "description", false, [](Message& m) { m.call.returnPointer(m.self); });
}

// An NSError** argument: the host's error, if any, is written where it points when the
// message is done (nil for none), as the device's method fills it.
class ErrorOut {
public:
  explicit ErrorOut(Message& m) : m_(m), out_(m.call.pointer()) {}
  ~ErrorOut() {
    if (out_ != 0) {
      m_.runtime.cpu().writePointer(out_, m_.runtime.guestObject(error_));
    }
  }
  ErrorOut(const ErrorOut&) = delete;
  ErrorOut& operator=(const ErrorOut&) = delete;
  Ref<NSError>* host() { return out_ != 0 ? &error_ : nullptr; }

private:
  Message& m_;
  std::uint64_t out_;
  Ref<NSError> error_;
};

void addCollectionMethods(ObjcRuntimeModel& rt) {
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
  auto dictionaryOf = [](const std::vector<Ref<NSObject>>& objects,
                         const std::vector<Ref<NSObject>>& keys) {
    NSDictionary::Storage entries;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      entries.emplace_back(argument<NSString>(keys[i], "key")->string(), objects[i]);
    }
    return std::make_shared<NSDictionary>(std::move(entries));
  };
  rt.addMethod("NSDictionary", "dictionaryWithObjects:forKeys:count:", true,
               [objectsAt, dictionaryOf](Message& m) {
                 std::uint64_t objects = m.call.pointer(), keys = m.call.pointer();
                 std::uint64_t count = static_cast<std::uint64_t>(m.call.longInteger());
                 returnObject(
                     m, dictionaryOf(objectsAt(m, objects, count), objectsAt(m, keys, count)));
               });
  rt.addMethod("NSDictionary", "dictionaryWithObjectsAndKeys:", true, [dictionaryOf](Message& m) {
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
    for (std::size_t i = 0; i < keys->count(); ++i) {
      argument<NSString>(keys->objectAtIndex(i), "key");
    }
    returnObject(m, NSDictionary::dictionaryWithObjectsForKeys(objects, keys));
  });
  rt.addMethod("NSDictionary", "dictionaryWithContentsOfFile:", true, [](Message& m) {
    auto path = argument<NSString>(m.runtime.hostObject(m.call.pointer()), "path");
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
    m.runtime.trace().file(atomically ? "write" : "write (not atomically)", path->string());
    m.call.returnBool(receiver<NSDictionary>(m)->writeToFileAtomically(path, atomically));
  });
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
    auto index = static_cast<std::uint64_t>(m.call.longInteger());
    if (index >= array->count()) {
      throw std::runtime_error("objectAtIndex: beyond the end");
    }
    returnObject(m, array->objectAtIndex(index));
  });
  rt.addMethod("NSFileManager", "defaultManager", true, [](Message& m) {
    // The process's one manager, which the host keeps: held, never owned.
    returnObject(m, Object(Object{}, NSFileManager::defaultManager()));
  });
  rt.addMethod("NSFileManager", "contentsOfDirectoryAtPath:error:", false, [](Message& m) {
    auto path = argument<NSString>(m.runtime.hostObject(m.call.pointer()), "path");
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
    m.runtime.trace().ran(fmt::format("-[{} layoutSubviews]", class_getName(view->runtimeClass())));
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

// Made by init from a placeholder (the host object stands at its own address), or, for an
// instance of a guest class that already stands for one, set up in place.
template <class T, class Make, class SetUp> void initialise(Message& m, Make make, SetUp setUp) {
  if (m.object == nullptr) {
    m.runtime.release(m.self); // init takes over the reference alloc gave
    returnObject(m, make());
    return;
  }
  setUp(*receiver<T>(m));
  m.call.returnPointer(m.self);
}

template <class T> Strong<T> mutableArgument(Message& m, const char* what) {
  return std::const_pointer_cast<T>(argument<T>(m.runtime.hostObject(m.call.pointer()), what));
}

GuestTableDataSource& tableAdapter(Message& m, std::uint64_t guest) {
  auto adapter = std::make_shared<GuestTableDataSource>(m.runtime, guest);
  m.runtime.keepAlive(adapter);
  return *adapter;
}

void addAppUIKitMethods(ObjcRuntimeModel& rt) {
  using R = ObjcRuntimeModel::Result;
  rt.addMethod("UIScreen", "mainScreen", true, [](Message& m) {
    // The one screen, which the host keeps: held, never owned.
    returnObject(m, Object(Object{}, UIScreen::mainScreen()));
  });
  rt.addMethod(
      "UIScreen", "bounds", false,
      [](Message& m) { m.call.returnRect(guestRect(receiver<UIScreen>(m)->bounds())); }, R::Struct);
  rt.addMethod(
      "UIScreen", "applicationFrame", false,
      [](Message& m) { m.call.returnRect(guestRect(receiver<UIScreen>(m)->applicationFrame())); },
      R::Struct);
  rt.addMethod("UIView", "initWithFrame:", false, [](Message& m) {
    CGRect frame = hostRect(m.call.rect());
    initialise<UIView>(
        m, [&] { return std::make_shared<UIView>(frame); }, [&](UIView& v) { v.setFrame(frame); });
  });
  rt.addMethod("UIWindow", "initWithFrame:", false, [](Message& m) {
    CGRect frame = hostRect(m.call.rect());
    initialise<UIWindow>(
        m, [&] { return std::make_shared<UIWindow>(frame); },
        [&](UIWindow& w) { w.setFrame(frame); });
  });
  rt.addMethod("UIWindow", "makeKeyAndVisible", false,
               [](Message& m) { receiver<UIWindow>(m)->makeKeyAndVisible(); });
  rt.addMethod("UIView", "addSubview:", false, [](Message& m) {
    auto view = mutableArgument<UIView>(m, "view");
    receiver<UIView>(m)->addSubview(view);
  });
  rt.addMethod("UIView", "removeFromSuperview", false,
               [](Message& m) { receiver<UIView>(m)->removeFromSuperview(); });
  rt.addMethod("UIView", "setTag:", false, [](Message& m) {
    receiver<UIView>(m)->setTag(static_cast<int>(m.call.longInteger()));
  });
  rt.addMethod("UIView", "tag", false,
               [](Message& m) { m.call.returnInteger(receiver<UIView>(m)->tag()); });

  // The view is loaded by the guest's loadView when it has one, as the device's would be.
  rt.addMethod("UIViewController", "view", false, [](Message& m) {
    auto controller = receiver<UIViewController>(m);
    std::string error;
    if (!controller->isViewLoaded() && !m.runtime.send(m.self, "loadView", &error)) {
      throw std::runtime_error(fmt::format("loadView: {}", error));
    }
    returnObject(m, controller->view());
  });
  rt.addMethod("UIViewController", "loadView", false,
               [](Message& m) { receiver<UIViewController>(m)->UIViewController::loadView(); });
  rt.addMethod("UIViewController", "setView:", false, [](Message& m) {
    receiver<UIViewController>(m)->setView(mutableArgument<UIView>(m, "view"));
  });
  rt.addMethod("UIViewController", "isViewLoaded", false, [](Message& m) {
    m.call.returnBool(receiver<UIViewController>(m)->isViewLoaded());
  });

  rt.addMethod("UITableView", "initWithFrame:style:", false, [](Message& m) {
    CGRect frame = hostRect(m.call.rect());
    auto style = static_cast<UITableViewStyle>(m.call.longInteger());
    initialise<UITableView>(
        m, [&] { return std::make_shared<UITableView>(frame, style); },
        [&](UITableView& t) { t.setFrame(frame); });
  });
  rt.addMethod("UITableView", "setDataSource:", false, [](Message& m) {
    std::uint64_t guest = m.call.pointer();
    receiver<UITableView>(m)->setDataSource(guest != 0 ? &tableAdapter(m, guest) : nullptr);
  });
  rt.addMethod("UITableView", "setDelegate:", false, [](Message& m) {
    std::uint64_t guest = m.call.pointer();
    receiver<UITableView>(m)->setDelegate(guest != 0 ? &tableAdapter(m, guest) : nullptr);
  });
  rt.addMethod("UITableView", "reloadData", false,
               [](Message& m) { receiver<UITableView>(m)->reloadData(); });
  rt.addMethod("UITableView", "dequeueReusableCellWithIdentifier:", false, [](Message& m) {
    auto identifier = argument<NSString>(m.runtime.hostObject(m.call.pointer()), "identifier");
    returnObject(m, receiver<UITableView>(m)->dequeueReusableCellWithIdentifier(
                        identifier != nullptr ? identifier->string() : std::string()));
  });
  rt.addMethod("UITableView", "cellForRowAtIndexPath:", false, [](Message& m) {
    auto path = argument<NSIndexPath>(m.runtime.hostObject(m.call.pointer()), "index path");
    returnObject(m, receiver<UITableView>(m)->cellForRowAtIndexPath(path));
  });
  rt.addMethod("UITableView", "indexPathsForVisibleRows", false, [](Message& m) {
    std::vector<Ref<NSObject>> paths;
    for (const auto& path : receiver<UITableView>(m)->indexPathsForVisibleRows()) {
      paths.push_back(path);
    }
    returnObject(m, NSArray::arrayWithObjects(paths));
  });
  rt.addMethod("UITableView", "isEditing", false,
               [](Message& m) { m.call.returnBool(receiver<UITableView>(m)->isEditing()); });
  rt.addMethod("UITableView", "setEditing:animated:", false, [](Message& m) {
    bool editing = m.call.boolean(), animated = m.call.boolean();
    receiver<UITableView>(m)->setEditingAnimated(editing, animated);
  });
  rt.addMethod("UITableViewCell", "initWithStyle:reuseIdentifier:", false, [](Message& m) {
    auto style = static_cast<UITableViewCellStyle>(m.call.longInteger());
    auto identifier = argument<NSString>(m.runtime.hostObject(m.call.pointer()), "identifier");
    std::string reuse = identifier != nullptr ? identifier->string() : std::string();
    initialise<UITableViewCell>(
        m, [&] { return std::make_shared<UITableViewCell>(style, reuse); },
        [](UITableViewCell&) {
          throw std::runtime_error("a table view cell of the guest's own class is not modelled");
        });
  });
  rt.addMethod("UITableViewCell", "textLabel", false, [](Message& m) {
    auto* label = receiver<UITableViewCell>(m)->textLabel();
    returnObject(m, label != nullptr ? Object(label->shared_from_this()) : nullptr);
  });
  rt.addMethod("UITableViewCell", "setAccessoryType:", false, [](Message& m) {
    receiver<UITableViewCell>(m)->setAccessoryType(
        static_cast<UITableViewCellAccessoryType>(m.call.longInteger()));
  });
  rt.addMethod("UITableViewCell", "accessoryType", false, [](Message& m) {
    m.call.returnInteger(receiver<UITableViewCell>(m)->accessoryType());
  });
  rt.addMethod("UITableViewCell", "setAccessoryView:", false, [](Message& m) {
    receiver<UITableViewCell>(m)->setAccessoryView(mutableArgument<UIView>(m, "view"));
  });
  rt.addMethod("UITableViewCell", "setSelected:animated:", false, [](Message& m) {
    bool selected = m.call.boolean(), animated = m.call.boolean();
    receiver<UITableViewCell>(m)->setSelectedAnimated(selected, animated);
  });
  rt.addMethod("UILabel", "setText:", false, [](Message& m) {
    auto text = argument<NSString>(m.runtime.hostObject(m.call.pointer()), "text");
    receiver<UILabel>(m)->setText(text != nullptr ? text->string() : std::string());
  });
  rt.addMethod("UILabel", "text", false,
               [](Message& m) { returnObject(m, NSStringFromUTF8(receiver<UILabel>(m)->text())); });
  rt.addMethod("UIButton", "buttonWithType:", true, [](Message& m) {
    returnObject(m, UIButton::buttonWithType(static_cast<UIButtonType>(m.call.longInteger())));
  });
  rt.addMethod("UIButton", "setTitle:forState:", false, [](Message& m) {
    auto title = argument<NSString>(m.runtime.hostObject(m.call.pointer()), "title");
    auto state = static_cast<UIControlState>(m.call.longInteger());
    receiver<UIButton>(m)->setTitleForState(title != nullptr ? title->string() : "", state);
  });
  // Touches are not driven here: the target and action are only traced.
  rt.addMethod("UIControl", "addTarget:action:forControlEvents:", false, [](Message& m) {
    m.call.pointer();
    std::uint64_t action = m.call.pointer();
    m.runtime.trace().message(fmt::format("target-action {}", cString(m, action)));
  });
  rt.addMethod("NSIndexPath", "indexPathForRow:inSection:", true, [](Message& m) {
    auto row = static_cast<int>(m.call.longInteger());
    auto section = static_cast<int>(m.call.longInteger());
    returnObject(m, NSIndexPath::indexPathForRowInSection(row, section));
  });
  rt.addMethod("NSIndexPath", "row", false,
               [](Message& m) { m.call.returnInteger(receiver<NSIndexPath>(m)->row()); });
  rt.addMethod("NSIndexPath", "section", false,
               [](Message& m) { m.call.returnInteger(receiver<NSIndexPath>(m)->section()); });
  rt.addMethod("UIImage", "imageNamed:", true, [](Message& m) {
    auto name = argument<NSString>(m.runtime.hostObject(m.call.pointer()), "name");
    m.runtime.trace().file("read", name != nullptr ? name->string() : "");
    returnObject(m, UIImage::imageNamed(name));
  });
  rt.addMethod("UIColor", "colorWithPatternImage:", true, [](Message& m) {
    returnObject(m, UIColor::colorWithPatternImage(
                        argument<UIImage>(m.runtime.hostObject(m.call.pointer()), "image")));
  });
  rt.addMethod("NSFileManager", "removeItemAtPath:error:", false, [](Message& m) {
    auto path = argument<NSString>(m.runtime.hostObject(m.call.pointer()), "path");
    ErrorOut error(m);
    m.runtime.trace().file("remove", path->string());
    m.call.returnBool(receiver<NSFileManager>(m)->removeItemAtPathError(path, error.host()));
  });
  rt.addMethod("NSFileManager", "moveItemAtPath:toPath:error:", false, [](Message& m) {
    auto from = argument<NSString>(m.runtime.hostObject(m.call.pointer()), "path");
    auto to = argument<NSString>(m.runtime.hostObject(m.call.pointer()), "path");
    ErrorOut error(m);
    m.runtime.trace().file("move", from->string() + " -> " + to->string());
    m.call.returnBool(
        receiver<NSFileManager>(m)->moveItemAtPathToPathError(from, to, error.host()));
  });
  rt.addMethod(
      "NSFileManager", "createDirectoryAtPath:withIntermediateDirectories:attributes:error:", false,
      [](Message& m) {
        auto path = argument<NSString>(m.runtime.hostObject(m.call.pointer()), "path");
        bool intermediate = m.call.boolean();
        if (m.call.pointer() != 0) {
          throw std::runtime_error("folder attributes are not modelled");
        }
        ErrorOut error(m);
        m.runtime.trace().file("mkdir", path->string());
        m.call.returnBool(receiver<NSFileManager>(m)
                              ->createDirectoryAtPathWithIntermediateDirectoriesAttributesError(
                                  path, intermediate, nullptr, error.host()));
      });
}

// The host classes that the guest's own classes may stand on.
void addFactories(ObjcRuntimeModel& rt) {
  rt.addFactory("NSObject", [] { return std::make_shared<NSObject>(); });
  rt.addFactory("UIApplication", [] { return std::make_shared<UIApplication>(); });
  rt.addFactory("UIViewController", [] { return std::make_shared<UIViewController>(); });
  rt.addFactory("UIView", [] { return std::make_shared<UIView>(); });
}

} // namespace

void PlatformMessages::addTo(ObjcRuntimeModel& runtime) {
  addFactories(runtime);
  addObjectMethods(runtime);
  addValueMethods(runtime);
  addCollectionMethods(runtime);
  addUIKitMethods(runtime);
  addAppUIKitMethods(runtime);
}
