// The settings file "Packager.ini" and the remembered folders it keeps
// (section "Directory": "BrowseFolder" for choosing files,
// "BrowseSaveInFolder" for packages). The file lives in the application
// folder when the user may write there, else (an installed copy) in
// $XDG_CONFIG_HOME/corvane/. A file that cannot be read or written is
// logged and reads as "".
#pragma once

#include <string>

namespace cv {

// Logs "PACKAGER_INI  = " + path.
std::string SettingsFilePath();
std::string GetStickyBrowseDir();
void SetStickyBrowseDir(const std::string& dir);
std::string GetStickySaveInDir();
void SetStickySaveInDir(const std::string& dir);

}  // namespace cv
