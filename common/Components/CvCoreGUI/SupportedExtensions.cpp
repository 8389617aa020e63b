// The control's supported file types (see SupportedExtensions.h).
#include "common/Components/CvCoreGUI/SupportedExtensions.h"

#include "common/Components/CvShared/CvGlobal.h"
#include "platform/AppFolder.h"
#include "platform/SupportedTypes.h"

namespace cv {

std::vector<std::string> SupportedExtensions() {
  std::vector<std::string> types;
  // The application folder (a build's), the configuration folder of the
  // prefix the copy is installed in, the one it was built for.
  const std::string appFolder = plat::applicationFolder();
  const std::string prefixDir = supported_types::configDirOfPrefix(appFolder, CORVANE_INSTALL_APPDIR);
  const std::string path =
      supported_types::locate("", appFolder, supported_types::systemConfigDir(), prefixDir);
  if (path.empty()) {
    WriteLog(std::string("ERROR: no ") + supported_types::kFileName + " in " + appFolder + ", " +
             prefixDir + " or " + supported_types::systemConfigDir());
    return types;
  }
  std::vector<std::string> warnings;
  std::string error;
  if (!supported_types::load(path, types, &warnings, error)) {
    WriteLog("ERROR: " + error);
    return {};
  }
  for (const std::string& warning : warnings) WriteLog("WARNING: " + path + ": " + warning);
  return types;
}

}  // namespace cv
