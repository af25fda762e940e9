#include "UIImagePickerView.h"

OBJC_CLASS_IMPLEMENTATION(UIImagePickerView, UIView)
