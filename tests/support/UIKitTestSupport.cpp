/*
 * Registers ActionRecorder and its two actions under their selector names.
 */
#include "UIKitTestSupport.h"

OBJC_CLASS_IMPLEMENTATION(ActionRecorder, NSObject)
OBJC_METHOD(ActionRecorder, "plain", plain)
OBJC_METHOD(ActionRecorder, "withSender:", withSender)
