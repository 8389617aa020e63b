// The control's supported file types (see SupportedExtensions.h).
#include "common/Components/CvCoreGUI/SupportedExtensions.h"

#include "common/Components/CvShared/CvGlobal.h"
#include "platform/AppFolder.h"
#include "platform/SupportedTypes.h"

namespace cv {

std::vector<std::string> SupportedExtensions() {
  std::vector<std::string> types;
  const std::string path =
      supported_types::locate("", plat::applicationFolder(), supported_types::systemConfigDir());
  if (path.empty()) {
    WriteLog(std::string("ERROR: no ") + supported_types::kFileName + " in " +
             plat::applicationFolder() + " or " + supported_types::systemConfigDir());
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
