// What a navigation controller (the image picker is one) tells its delegate: nothing the app
// answers; adopted by image picker delegates, as on the device.
#pragma once

#include "UIKit/ObjcProtocol.h"

class UINavigationControllerDelegate : public ObjcProtocol {};
