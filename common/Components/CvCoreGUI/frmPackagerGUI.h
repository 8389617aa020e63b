// The packager dialog "Corvane Packager": one packager control
// ("CvCoreGUI.PackagerGUICtl", created by ProgID and embedded through its
// control facet) under a File and a Help menu. PackagerGUI hands it the
// job (Handover), runs Form_Load and shows it; the dialog is done when the
// control reports a finished packaging (OnSecureFiles) or a cancel
// (OnCancel), or when the user closes the window. It then hides itself and
// keeps the outcome (Success, packageFile) for its host.
//
// The dialog's own events (1 cancelled, 2 files secured, 3 the Secure
// button's state) reach a host through the callbacks OnCancel,
// OnSecureFiles and OnSecureFilesButtonStateChange, called synchronously.
//
// Without the control (not registered, not loadable) the dialog still
// comes up, empty but for a notice, after CreateObjectLogged's one error
// box; its control commands are disabled.
#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>
#include <string>

#include "platform/automation/Automation.h"

class QAction;
class QMenu;
class QTimer;

namespace cv {

class frmPackagerGUI : public QDialog {
 public:
  static constexpr char kControlProgId[] = "CvCoreGUI.PackagerGUICtl";
  static constexpr int kRedrawIntervalMs = 250;

  // What PackagerGUI hands the dialog, in the order it does.
  struct Handover {
    std::string inputFile{};
    std::string packageFile{};
    bool closeAfterPackageFailure = false;
    bool closeAfterPackageSuccess = false;
    bool launchExplorerAfterPackage = false;
    std::string initialBrowseForFilesDir{};
    std::string initialSavePackageDir{};
    bool secureEmailBodyMode = false;
  };

  explicit frmPackagerGUI(QWidget* parent = nullptr);
  ~frmPackagerGUI() override;

  void setHandover(Handover handover) { handover_ = std::move(handover); }
  const Handover& handover() const { return handover_; }

  // The load steps: the control's settings and ControlInitialize, title and
  // icon from the branding, fixed input and output, the profile menus, and
  // the timer that brings the dialog to the front once it shows.
  void Form_Load();

  bool done() const { return done_; }
  bool Success() const { return success_; }
  // The package the control wrote (set by OnSecureFiles).
  const std::string& packageFile() const { return packageFile_; }
  // The packager control; null when it could not be created.
  automation::Object* control() const { return control_.get(); }

  // The dialog's own events.
  std::function<void()> OnCancel;
  std::function<void()> OnSecureFiles;
  std::function<void(bool fEnabled)> OnSecureFilesButtonStateChange;

 protected:
  // Escape and the window's close button: the dialog is done, cancelled.
  void reject() override;

 private:
  void createControl();
  void createMenus(QMenu* file, QMenu* help);
  void connectControlEvents();
  // Calls a member of the control from a menu; errors are reported.
  void callControl(const char* member);
  void finish();
  void bringToFront();
  void setIconFromBranding(std::int32_t iconResource);

  void control_OnCancel();
  void control_OnSecureFiles();
  void control_OnSecureFilesButtonStateChange(bool fEnabled);

  Handover handover_;
  automation::Ref<automation::Object> control_;
  automation::Connection controlEvents_;
  bool done_ = false;
  bool success_ = false;
  std::string packageFile_;

  QPointer<QAction> mnuSecureFiles_, mnuSavePermissionsProfile_, mnuManageProfiles_,
      mnuSelectPermissionsProfile_, mnuDeletePermissionsProfile_, mnuHelpUsingPackager_,
      mnuHelpAbout_;
  QTimer* timerForRedraw_ = nullptr;
};

}  // namespace cv
