// The form "Permission Profiles": the profile-manager control and nothing
// else. It closes itself when the control raises CloseControl (after
// "Select" or "Set Default"); Escape or the window's close button close it
// as well. PermProfileGUI shows it modally.
#pragma once

#include <QDialog>

#include "platform/automation/Automation.h"

namespace cv {

class ProfileMgrGUICtl;

class frmProfileMgrGUI : public QDialog {
 public:
  explicit frmProfileMgrGUI(QWidget* parent = nullptr);
  ~frmProfileMgrGUI() override;

  ProfileMgrGUICtl* control() const { return control_.get(); }
  // Hands the control its profile manager (which refreshes the list).
  void setPermProfileEngine(automation::Ref<automation::Object> engine);

 private:
  automation::Ref<ProfileMgrGUICtl> control_;
  automation::Connection events_;
};

}  // namespace cv
