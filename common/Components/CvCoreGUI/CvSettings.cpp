// The settings file and the remembered folders (see CvSettings.h).
#include "common/Components/CvCoreGUI/CvSettings.h"

#include "common/Components/CvCoreGUI/CvIni.h"
#include "common/Components/CvShared/CvGlobal.h"
#include "platform/AppFolder.h"
#include "platform/UserDirs.h"

namespace cv {
namespace {

// Every remembered folder lives in this one section of the settings file; only the key differs
// between the two folders.
const char kSection[] = "Directory";

// Opens the file afresh on each read, so a value written a moment ago is seen at once. Any
// exception from CvIni (an unreadable or oversized file, a bad name) is logged, cleared and read
// as "", so callers never see an error.
std::string readSetting(const char* key) {
  try {
    CvIni ini;
    ini.Create(SettingsFilePath());
    return ini.Text(kSection, key);
  } catch (...) {
    capturePendingError();
    WriteLog(std::string("ERROR: reading ") + key + ": " + pendingError().description);
    clearPendingError();
    return std::string();
  }
}

// A failed write is only logged and cleared; the caller goes on, and the file keeps its old
// contents.
void writeSetting(const char* key, const std::string& value) {
  try {
    CvIni ini;
    ini.Create(SettingsFilePath());
    ini.SetText(kSection, key, value);
  } catch (...) {
    capturePendingError();
    WriteLog(std::string("ERROR: writing ") + key + ": " + pendingError().description);
    clearPendingError();
  }
}

}  // namespace

// Prefers the application folder. When that is not writable and a user config dir is known, uses
// its "corvane" subfolder and creates it; a failed creation is logged and the path is still
// returned, so the later read or write fails and is logged. With no config dir, the unwritable
// application folder is kept.
std::string SettingsFilePath() {
  std::string folder = plat::applicationFolder();
  if (!plat::isWritableFolder(folder)) {
    std::string config = plat::userConfigDir();
    if (!config.empty()) {
      folder = config + "/corvane";
      std::string error;
      if (!plat::makePrivateDirs(folder, &error)) WriteLog("ERROR: " + folder + ": " + error);
    }
  }
  std::string path = folder + "/Packager.ini";
  WriteLog("PACKAGER_INI  = " + path);
  return path;
}

std::string GetStickyBrowseDir() {
  std::string dir = readSetting("BrowseFolder");
  WriteLog("GetStickyBrowseDir  = " + dir);
  return dir;
}

void SetStickyBrowseDir(const std::string& dir) {
  writeSetting("BrowseFolder", dir);
  WriteLog("SetStickyBrowseDir  = " + dir);
}

std::string GetStickySaveInDir() {
  std::string dir = readSetting("BrowseSaveInFolder");
  WriteLog("GetStickySaveInDir  = " + dir);
  return dir;
}

// Unlike the other three accessors, this one writes no log line of its own.
void SetStickySaveInDir(const std::string& dir) { writeSetting("BrowseSaveInFolder", dir); }

}  // namespace cv
