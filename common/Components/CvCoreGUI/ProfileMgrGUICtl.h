// CvCoreGUI.ProfileMgrGUICtl: the profile-manager control. It lists the
// user's stored permission profiles of a CvCore.CvPermProfileMgr (set as
// PermProfileEngine) and lets the user select one as the current profile,
// make one the default (and current), or delete one. "Select" and
// "Set Default" end with the event CloseControl, on which the hosting form
// closes; "Delete" refreshes the list and stays. Every message goes through
// the UI services.
//
// The manager is driven by member name only (ReturnProfileNames,
// DefaultProfile, InUseProfile, LoadProfileByName, SetDefaultProfile,
// DeleteProfileByName).
#pragma once

#include <QPointer>
#include <string>

#include "platform/automation/Automation.h"
#include "platform/ui/qt/Control.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace cv {

class ProfileMgrGUICtl : public automation::TypedObject<ProfileMgrGUICtl>,
                         public plat::ui::Control {
 public:
  static const automation::MemberTable<ProfileMgrGUICtl>& members();

  // Keeps the manager and shows its profiles.
  void SetPermProfileEngine(automation::Ref<automation::Object> engine);

  QWidget* widget(QWidget* parent) override;

  // The buttons' actions (also what a click runs).
  void CommandSetCurrent_Click();
  void CommandSetDefault_Click();
  void CommandDeleteProfile_Click();

 private:
  QWidget* makeWidget(QWidget* parent);
  QWidget* ensureWidget();
  void refresh();
  // The list's text at its current row; "" when nothing is selected.
  std::string selectedName() const;
  std::string inUseName();
  static void message(const std::string& text, bool warning = false);

  automation::Ref<automation::Object> engine_;
  plat::ui::ControlWidgetHolder widget_;
  QPointer<QListWidget> listProfiles_;
  QPointer<QLabel> labelCurrent_;
  QPointer<QLabel> labelDefault_;
};

}  // namespace cv
