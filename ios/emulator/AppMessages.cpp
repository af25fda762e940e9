#include "AppMessages.h"

#include "EmulationTrace.h"
#include "GuestActionTarget.h"
#include "GuestDialogDelegate.h"
#include "GuestHeap.h"
#include "GuestTableDataSource.h"
#include "HostImports.h"
#include "MessageArguments.h"

#include "Foundation/NSArray.h"
#include "Foundation/NSData.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSPropertyListSerialization.h"
#include "UIKit/NSIndexPath.h"
#include "UIKit/UIActionSheet.h"
#include "UIKit/UIAlertView.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImagePickerController.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UISlider.h"
#include "UIKit/UITableView.h"
#include "UIKit/UITableViewCell.h"
#include "UIKit/UITextField.h"
#include "UIKit/UIViewController.h"
#include "UIKit/UIWindow.h"

namespace {

using namespace MessageArguments;

GuestTableDataSource& tableAdapter(Message& m, std::uint64_t guest) {
  auto adapter = std::make_shared<GuestTableDataSource>(m.runtime, guest);
  m.runtime.keepAlive(adapter);
  return *adapter;
}

GuestDialogDelegate* dialogDelegate(Message& m, std::uint64_t guest) {
  if (guest == 0) {
    return nullptr;
  }
  auto delegate = std::make_shared<GuestDialogDelegate>(m.runtime, guest);
  m.runtime.keepAlive(delegate);
  return delegate.get();
}

std::string text(Message& m, std::uint64_t string) {
  auto value = argument<NSString>(m.runtime.hostObject(string), "title");
  return value != nullptr ? value->string() : std::string();
}

// The nil-terminated titles of a dialog: the first is a fixed argument, the rest variadic.
std::vector<std::string> otherTitles(Message& m) {
  constexpr int kTitleLimit = 64;
  std::vector<std::string> titles;
  for (std::uint64_t title = m.call.pointer(); title != 0; title = m.call.variadicPointer()) {
    if (titles.size() == kTitleLimit) {
      throw std::runtime_error("no nil after the button titles");
    }
    titles.push_back(text(m, title));
  }
  return titles;
}

void addDialogMethods(ObjcRuntimeModel& rt) {
  rt.addMethod(
      "UIActionSheet",
      "initWithTitle:delegate:cancelButtonTitle:destructiveButtonTitle:otherButtonTitles:", false,
      [](Message& m) {
        std::string title = text(m, m.call.pointer());
        GuestDialogDelegate* delegate = dialogDelegate(m, m.call.pointer());
        std::string cancel = text(m, m.call.pointer());
        std::string destructive = text(m, m.call.pointer());
        std::vector<std::string> others = otherTitles(m);
        initialise<UIActionSheet>(
            m,
            [&] {
              return std::make_shared<UIActionSheet>(title, delegate, cancel, destructive, others);
            },
            [](UIActionSheet&) {
              throw std::runtime_error("an action sheet of the guest's own class");
            });
      });
  rt.addMethod("UIActionSheet", "showInView:", false, [](Message& m) {
    receiver<UIActionSheet>(m)->showInView(mutableArgument<UIView>(m, "view"));
  });
  rt.addMethod(
      "UIAlertView", "initWithTitle:message:delegate:cancelButtonTitle:otherButtonTitles:", false,
      [](Message& m) {
        std::string title = text(m, m.call.pointer());
        std::string message = text(m, m.call.pointer());
        GuestDialogDelegate* delegate = dialogDelegate(m, m.call.pointer());
        std::string cancel = text(m, m.call.pointer());
        std::vector<std::string> others = otherTitles(m);
        initialise<UIAlertView>(
            m,
            [&] { return std::make_shared<UIAlertView>(title, message, delegate, cancel, others); },
            [](UIAlertView&) {
              throw std::runtime_error("an alert view of the guest's own class");
            });
      });
  rt.addMethod("UIAlertView", "setAlertViewStyle:", false, [](Message& m) {
    receiver<UIAlertView>(m)->setAlertViewStyle(
        static_cast<UIAlertViewStyle>(m.call.longInteger()));
  });
  rt.addMethod("UIAlertView", "alertViewStyle", false, [](Message& m) {
    m.call.returnInteger(receiver<UIAlertView>(m)->alertViewStyle());
  });
  rt.addMethod("UIAlertView", "show", false, [](Message& m) { receiver<UIAlertView>(m)->show(); });
  rt.addMethod("UIAlertView", "textFieldAtIndex:", false, [](Message& m) {
    UITextField* field =
        receiver<UIAlertView>(m)->textFieldAtIndex(static_cast<int>(m.call.longInteger()));
    returnObject(m, field != nullptr ? Object(field->shared_from_this()) : nullptr);
  });
  rt.addMethod("UITextField", "text", false, [](Message& m) {
    returnObject(m, NSStringFromUTF8(receiver<UITextField>(m)->text()));
  });

  rt.addMethod("UIImagePickerController", "init", false, [](Message& m) {
    initialise<UIImagePickerController>(
        m, [] { return std::make_shared<UIImagePickerController>(); },
        [](UIImagePickerController&) {});
  });
  rt.addMethod("UIImagePickerController", "setDelegate:", false, [](Message& m) {
    receiver<UIImagePickerController>(m)->setDelegate(dialogDelegate(m, m.call.pointer()));
  });
  rt.addMethod("UIImagePickerController", "setAllowsEditing:", false, [](Message& m) {
    receiver<UIImagePickerController>(m)->setAllowsEditing(m.call.boolean());
  });
  rt.addMethod("UIImagePickerController", "setSourceType:", false, [](Message& m) {
    receiver<UIImagePickerController>(m)->setSourceType(
        static_cast<UIImagePickerControllerSourceType>(m.call.longInteger()));
  });
  rt.addMethod("UIViewController", "presentModalViewController:animated:", false, [](Message& m) {
    auto controller = mutableArgument<UIViewController>(m, "view controller");
    bool animated = m.call.boolean();
    receiver<UIViewController>(m)->presentModalViewControllerAnimated(controller, animated);
  });
  rt.addMethod("UIViewController", "dismissModalViewControllerAnimated:", false, [](Message& m) {
    receiver<UIViewController>(m)->dismissModalViewControllerAnimated(m.call.boolean());
  });
}

void addEditorMethods(ObjcRuntimeModel& rt) {
  rt.addMethod("UILabel", "initWithFrame:", false, [](Message& m) {
    CGRect frame = hostRect(m.call.rect());
    initialise<UILabel>(
        m, [&] { return std::make_shared<UILabel>(frame); },
        [&](UILabel& l) { l.setFrame(frame); });
  });
  rt.addMethod("UISlider", "initWithFrame:", false, [](Message& m) {
    CGRect frame = hostRect(m.call.rect());
    initialise<UISlider>(
        m, [&] { return std::make_shared<UISlider>(frame); },
        [&](UISlider& s) { s.setFrame(frame); });
  });
  rt.addMethod("UISlider", "setMinimumTrackTintColor:", false, [](Message& m) {
    receiver<UISlider>(m)->setMinimumTrackTintColor(
        argument<UIColor>(m.runtime.hostObject(m.call.pointer()), "colour"));
  });
  rt.addMethod("UISlider", "setMaximumValue:", false,
               [](Message& m) { receiver<UISlider>(m)->setMaximumValue(m.call.float32()); });
  rt.addMethod("UISlider", "setMinimumValue:", false,
               [](Message& m) { receiver<UISlider>(m)->setMinimumValue(m.call.float32()); });
  rt.addMethod("UISlider", "value", false,
               [](Message& m) { m.call.returnFloat(receiver<UISlider>(m)->value()); });
  rt.addMethod("UISlider", "setValue:animated:", false, [](Message& m) {
    float value = m.call.float32();
    bool animated = m.call.boolean();
    receiver<UISlider>(m)->setValueAnimated(value, animated);
  });
  for (auto [name, colour] :
       {std::pair{"whiteColor", &UIColor::whiteColor}, std::pair{"grayColor", &UIColor::grayColor},
        std::pair{"redColor", &UIColor::redColor}, std::pair{"greenColor", &UIColor::greenColor},
        std::pair{"blueColor", &UIColor::blueColor}, std::pair{"blackColor", &UIColor::blackColor},
        std::pair{"clearColor", &UIColor::clearColor}}) {
    rt.addMethod("UIColor", name, true,
                 [colour = colour](Message& m) { returnObject(m, colour()); });
  }
}

void addPropertyListMethods(ObjcRuntimeModel& rt) {
  rt.addMethod("NSData", "writeToFile:atomically:", false, [](Message& m) {
    auto path = argument<NSString>(m.runtime.hostObject(m.call.pointer()), "path");
    bool atomically = m.call.boolean();
    m.runtime.trace().file(atomically ? "write" : "write (not atomically)", path->string());
    bool written = receiver<NSData>(m)->writeToFileAtomically(path, atomically);
    traceWritten(m, path->string(), written);
    m.call.returnBool(written);
  });
  rt.addMethod("NSData", "dataWithContentsOfFile:", true, [](Message& m) {
    auto path = argument<NSString>(m.runtime.hostObject(m.call.pointer()), "path");
    m.runtime.trace().file("read", path->string());
    returnObject(m, NSData::dataWithContentsOfFile(path));
  });
  constexpr std::int64_t kXMLFormat = 100;
  rt.addHostlessClass("NSPropertyListSerialization", "NSObject");
  rt.addMethod("NSPropertyListSerialization", "dataWithPropertyList:format:options:error:", true,
               [](Message& m) {
                 Object plist = m.runtime.hostObject(m.call.pointer());
                 std::int64_t format = m.call.longInteger();
                 std::int64_t options = m.call.longInteger();
                 ErrorOut error(m);
                 if (format != kXMLFormat || options != 0) {
                   throw std::runtime_error(fmt::format(
                       "property list format {} options {} not modelled", format, options));
                 }
                 std::optional<std::string> xml = NSPropertyListSerialization::dataWithPropertyList(
                     std::const_pointer_cast<NSObject>(plist));
                 returnObject(m, xml ? NSData::dataWithBytes(*xml) : nullptr);
               });
}

// The C functions and constants of UIKit that the app imports.
void addFunctions(ObjcRuntimeModel& rt, HostImports& imports, GuestHeap& heap) {
  imports.addFunction("_UIImagePNGRepresentation", [&rt] {
    GuestCall call(rt.cpu());
    auto image = std::dynamic_pointer_cast<const UIImage>(rt.hostObject(call.pointer()));
    call.returnPointer(
        rt.guestObject(image != nullptr ? UIImagePNGRepresentation(image) : nullptr));
  });
  std::uint64_t key = rt.guestObject(NSStringFromUTF8(UIImagePickerControllerOriginalImage));
  std::uint64_t cell = heap.allocate(rt.cpu().pointerSize());
  rt.cpu().writePointer(cell, key);
  imports.addData("_UIImagePickerControllerOriginalImage", cell);
}

} // namespace

void AppMessages::addTo(ObjcRuntimeModel& rt, HostImports& imports, GuestHeap& heap) {
  addDialogMethods(rt);
  addEditorMethods(rt);
  addPropertyListMethods(rt);
  addFunctions(rt, imports, heap);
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
  // A guest target gets a host one that sends it the action.
  rt.addMethod("UIControl", "addTarget:action:forControlEvents:", false, [](Message& m) {
    std::uint64_t target = m.call.pointer();
    std::string action = cString(m, m.call.pointer());
    auto events = static_cast<UIControlEvents>(m.call.longInteger());
    if (target == 0) {
      throw std::runtime_error("an action sent up the responder chain is not modelled");
    }
    auto host = std::make_shared<GuestActionTarget>(m.runtime, target);
    m.runtime.keepAlive(host);
    receiver<UIControl>(m)->addTargetActionForControlEvents(
        host.get(), GuestActionTarget::action(action), events);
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
