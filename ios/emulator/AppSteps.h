// What the platform does with the app's main screen once it has launched, the same on the
// host build and under emulation: lays out the key window's table view, then selects a row
// and deletes a user theme through the table's data source and delegate, and saves a new
// theme with a picture as the user would (New Theme, Create on the sheet, the colour sliders
// dragged, Choose Background, a photo picked, Save, a name typed into the alert, OK), edits
// it (its row's edit button, Edit, the sliders, Save, OK) and renames it (its row's edit
// button, Rename Theme, the new name, OK). After each step it says what the
// table shows (sections, titles, and for each row on screen its text, accessory type,
// accessory view with its tag, and whether it can be edited). A failure of the app throws.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

class AppSteps {
public:
  struct Plan {
    // The row to select; the first on screen when that one is not.
    int selectSection = 1, selectRow = 0;
    bool deleteUserTheme = true; // the first user row that can be edited
    // A photo of the device's library by file name; no save, edit or rename when empty.
    std::string photo;
    std::string themeName = "Made Here", newName = "Renamed";
  };

  // Appends each step's snapshot to steps as it is taken, so a failure keeps those before it.
  static void run(const Plan& plan, nlohmann::json* steps);
};
