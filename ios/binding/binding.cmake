# The device binding as one static library, for a device build that includes this file with
# the device toolchain: vantrel_binding_library(NAME) adds it. The app (ios/app) links it;
# Vantrel.dylib (ios/dylib) links only the sources it needs, by name.
set(vantrel_binding_dir "${CMAKE_CURRENT_LIST_DIR}")
set(vantrel_binding_sources
  objc/NSObject.cpp
  Foundation/NSArray.cpp
  Foundation/NSAutoreleasePool.cpp
  Foundation/NSData.cpp
  Foundation/NSDictionary.cpp
  Foundation/NSError.cpp
  Foundation/NSFileManager.cpp
  Foundation/NSNumber.cpp
  Foundation/NSPropertyListSerialization.cpp
  Foundation/NSString.cpp
  UIKit/ButtonTitleList.cpp
  UIKit/NSIndexPath.cpp
  UIKit/ObjcProtocol.cpp
  UIKit/UIActionSheet.cpp
  UIKit/UIAlertView.cpp
  UIKit/UIApplication.cpp
  UIKit/UIApplicationMain.cpp
  UIKit/UIButton.cpp
  UIKit/UIColor.cpp
  UIKit/UIControl.cpp
  UIKit/UIImage.cpp
  UIKit/UIImagePickerController.cpp
  UIKit/UIImageView.cpp
  UIKit/UILabel.cpp
  UIKit/UIScreen.cpp
  UIKit/UISlider.cpp
  UIKit/UITableView.cpp
  UIKit/UITableViewCell.cpp
  UIKit/UITextField.cpp
  UIKit/UIView.cpp
  UIKit/UIViewController.cpp
  UIKit/UIWindow.cpp)
list(TRANSFORM vantrel_binding_sources PREPEND "${vantrel_binding_dir}/")

function(vantrel_binding_library name)
  add_library(${name} STATIC ${vantrel_binding_sources})
  target_include_directories(${name} PUBLIC "${vantrel_binding_dir}")
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wpedantic -Werror
                         ${VANTREL_DEVICE_COMPILE_OPTIONS})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden
                        VISIBILITY_INLINES_HIDDEN ON)
endfunction()
