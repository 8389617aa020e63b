// CvCoreGUI.PermProfileGUI: opens the profile manager for a given
// CvCore.CvPermProfileMgr (PermProfileEngine). ManageProfiles shows the
// form "Permission Profiles" modally over the active window and returns
// when it closes. CvPermProfileMgr.ManagementByGUI creates it by ProgID.
#pragma once

#include "platform/automation/Automation.h"

namespace cv {

class PermProfileGUI : public automation::TypedObject<PermProfileGUI> {
 public:
  static const automation::MemberTable<PermProfileGUI>& members();

  automation::Ref<automation::Object> PermProfileEngine() const { return engine_; }
  void SetPermProfileEngine(automation::Ref<automation::Object> engine) { engine_ = std::move(engine); }
  void ManageProfiles();

 private:
  automation::Ref<automation::Object> engine_;
};

}  // namespace cv
