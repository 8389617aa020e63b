// The packaging call (see PackagerCall.h).
#include "mailaddin/PackagerCall.h"

#include "common/Components/CvShared/CvGlobal.h"
#include "mailaddin/AddinTexts.h"
#include "platform/ui/UiServices.h"

namespace hxlolpi {

std::optional<std::string> runPackager(const std::string& input) {
  // A null result means the dialog could not be made; the tests see a message naming the ProgID in
  // that case.
  automation::Ref<automation::Object> gui = cv::CreateObjectLogged(kPackagerGuiProgId);
  if (!gui) return std::nullopt;
  try {
    gui->put("InputFilename", input);
    // Empty input leaves the file choice to the user in the dialog; a given file gets its output
    // path and body mode set.
    if (!input.empty()) {
      gui->put("PackagedFilename", input + ".qlx");
      gui->put("SecureEmailBodyMode", true);
    }
    gui->put("CloseAfterPackageSuccess", true);
    gui->put("CloseAfterPackageFailure", true);
    // DoModalFlag false runs the dialog modeless, so RunPackager waits while messages keep
    // running; InspectorWrapper's busy_ guard and close cancelling rely on this.
    gui->put("DoModalFlag", false);
    gui->call("RunPackager");
    if (!gui->get("Success").toBool()) {
      cv::WriteLog("HxlOLPI: packaging cancelled or failed");
      return std::nullopt;
    }
    const std::string package = gui->get("PackagedFilename").toString();
    // A reported success with an empty package name is treated as no package.
    if (package.empty()) return std::nullopt;
    cv::WriteLog("HxlOLPI: packaged " + package);
    return package;
  } catch (const automation::AutomationError& e) {
    cv::WriteLog("ERROR: HxlOLPI packaging: " + e.description());
    plat::ui::uiServices()->messageBox({.title = kTitle,
                                        .text = "The packager failed: " + e.description(),
                                        .icon = plat::ui::Icon::Critical});
    return std::nullopt;
  }
}

}  // namespace hxlolpi
