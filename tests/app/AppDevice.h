// The files an app test starts from and reads back, over the test device root.
#pragma once

#include "Foundation/NSData.h"

#include <map>
#include <string>
#include <vector>

namespace app_device {

// An empty device with the folders every device has and the system theme "Aqua Shine".
void install();
// A theme as the app makes it (removable, editable) in the user theme directory, with a
// picture.
void appTheme(const std::string& name);
// A picture as the app encodes it, so that saving a theme again writes the same bytes.
Ref<NSData> picture();
void writeSettings(const std::string& current, const std::string& system);
// "CurrentTheme/System" as the settings file holds them, or "" when it reads as nothing.
std::string settings();
// Every file and folder below the user theme directory and the preferences folder, by device
// path, with the bytes of each file ("/" for a folder).
std::map<std::string, std::string> snapshot();
// The user theme directory's entries, sorted.
std::vector<std::string> userThemes();

} // namespace app_device
