// Draws a banner with a theme folder as the device would show it: a temporary device with the
// system and the package installed from the stage, the theme copied in as a user theme and
// made current, and the real SpringBoard with the real extension pushing one banner. Nothing
// of the user's own devices is read or written; the temporary device is removed afterwards.
#pragma once

#include <filesystem>
#include <string>

class ThemeLinter;

class ThemePreview {
public:
  explicit ThemePreview(std::filesystem::path stage) : _stage(std::move(stage)) {}

  // Writes the screen with the banner to `shot` (PNG, 640 x 960).
  bool draw(const ThemeLinter& theme, const std::string& title, const std::string& message,
            const std::string& shot, std::string* error) const;

private:
  std::filesystem::path _stage;
};
