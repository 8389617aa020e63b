// The add-in interface (see Connect.h).
#include "mailaddin/Connect.h"

#include "common/Components/CvShared/CvGlobal.h"
#include "mailaddin/AddinRegistry.h"
#include "mailaddin/AddinTexts.h"
#include "mailaddin/HxlOLPILib.h"
#include "mailaddin/SecureActions.h"
#include "platform/ui/UiServices.h"

namespace hxlolpi {

using automation::Optional;
using automation::Ref;
using automation::Variant;

// The static table is built on first use. It binds each method name and dispatch id (1 to 5) to
// its member for interface _IDTExtensibility2.
const automation::MemberTable<Connect>& Connect::members() {
  static const automation::MemberTable<Connect> table =
      automation::MemberTable<Connect>(kHxlOLPILib, "_IDTExtensibility2",
                                       "{9FD271FB-13CF-4A70-A444-802CD1F65102}")
          .method("OnConnection", 1, &Connect::OnConnection)
          .method("OnDisconnection", 2, &Connect::OnDisconnection)
          .method("OnAddInsUpdate", 3, &Connect::OnAddInsUpdate)
          .method("OnStartupComplete", 4, &Connect::OnStartupComplete)
          .method("OnBeginShutdown", 5, &Connect::OnBeginShutdown);
  return table;
}

void Connect::OnConnection(Ref<automation::Object> application, std::int32_t connectMode,
                           Ref<automation::Object> /*addInInst*/, Optional<Variant> /*custom*/) {
  // An external connect mode does no setup, so main_ stays unset.
  if (connectMode == kConnectExternal) return;
  cv::WriteLog("HxlOLPI: OnConnection");
  // The drag-and-drop flag is reset on every connection.
  setEmailDnd(false);
  cv::WriteLog("HxlOLPI: InstallDir = " + installDir());
  // The editor check runs only when a host application object was given.
  if (application) connectionEditorCheck(application);
  main_ = automation::make<HxlOLPIMain>();
  // When the application cannot be attached, main_ is dropped so OnDisconnection has nothing to
  // release, and the user sees an error box.
  if (!main_->SetApplication(application)) {
    main_ = nullptr;
    plat::ui::uiServices()->messageBox(
        {.title = kTitle, .text = kCannotConnect, .icon = plat::ui::Icon::Critical});
  }
}

void Connect::OnDisconnection(std::int32_t /*removeMode*/, Optional<Variant> /*custom*/) {
  cv::WriteLog("HxlOLPI: OnDisconnection");
  // Detaches from the application before the object is released.
  if (main_) main_->RemoveApplication();
  main_ = nullptr;
}

void Connect::OnAddInsUpdate(Optional<Variant>) {}
void Connect::OnStartupComplete(Optional<Variant>) { cv::WriteLog("HxlOLPI: OnStartupComplete"); }
void Connect::OnBeginShutdown(Optional<Variant>) { cv::WriteLog("HxlOLPI: OnBeginShutdown"); }

}  // namespace hxlolpi
