// Connect ("HxlOLPI.Connect"): the add-in's entry, the members of the
// add-in interface IDTExtensibility2 that the mail host calls by name.
// OnConnection (except an external connection, mode 2) resets
// "Outlook2kEmailDND", reads "InstallDir", runs the connection-time editor
// check and sets up HxlOLPIMain with the application; OnDisconnection
// takes it down again.
#pragma once

#include "mailaddin/HxlOLPIMain.h"
#include "platform/automation/Automation.h"

namespace hxlolpi {

inline constexpr std::int32_t kConnectExternal = 2;  // ext_cm_External

class Connect : public automation::TypedObject<Connect> {
 public:
  static const automation::MemberTable<Connect>& members();

  void OnConnection(automation::Ref<automation::Object> application, std::int32_t connectMode,
                    automation::Ref<automation::Object> addInInst,
                    automation::Optional<automation::Variant> custom);
  void OnDisconnection(std::int32_t removeMode, automation::Optional<automation::Variant> custom);
  void OnAddInsUpdate(automation::Optional<automation::Variant> custom);
  void OnStartupComplete(automation::Optional<automation::Variant> custom);
  void OnBeginShutdown(automation::Optional<automation::Variant> custom);

 private:
  automation::Ref<HxlOLPIMain> main_;
};

}  // namespace hxlolpi
