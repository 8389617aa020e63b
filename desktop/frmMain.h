// frmMain: the main window of the desktop program. A thin shell around one
// packager control ("CvCoreGUI.PackagerGUICtl", created by ProgID and
// embedded through its control facet) and a menu bar: the menu commands go
// to the control, the "Secure File(s)" item follows the control's Secure
// button, and the window closes when the control asks (OnCancel).
//
// Beyond the control's own behaviour the window tells the user, in one
// message box, when a packaging run ended without a package: the control
// shows nothing for a failed run, so nobody would know that no file was
// written.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>

#include "platform/RunningInstance.h"
#include "platform/automation/Automation.h"

class QAction;

namespace desktop {

class PackagingFailureWatch;

inline constexpr char kPackagerControlProgId[] = "CvCoreGUI.PackagerGUICtl";
inline constexpr char kMainCaption[] = "Corvane Desktop Packager";
inline constexpr char kMessageTitle[] = "Corvane Desktop";
// The running-instance record the window holds while it is open, which the
// mail add-in asks before it starts a packaging of its own.
inline constexpr char kRunningInstanceName[] = "CorvanePackager";

class frmMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit frmMain(QWidget* parent = nullptr);
  ~frmMain() override;

  // The window load: creates and initialises the control, takes its title
  // and icon, sets the menus and the control's options. Run once before the
  // window is first shown (the constructor does not, so a test can look at
  // the window before and after). |afterInitialize|, when given, runs right
  // after the control's ControlInitialize (tests set control options there).
  void Form_Load(const std::function<void(automation::Object&)>& afterInitialize = {});

  // The control object, null when it could not be created.
  automation::Object* control() const { return control_.get(); }
  QAction* menuItem(const char* objectName) const;

 signals:
  // Every event of the control after the window has handled it ("OnCancel",
  // "OnSecureFiles", "OnSecureFilesButtonStateChange"); for scripted runs.
  void controlEvent(const QString& name);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildMenus();
  // Calls |member| on the control; a failure is logged and ends the handler.
  void callControl(const char* member);
  void connectControlEvents();
  void onCancel();
  void onSecureFiles();
  void onSecureFilesButtonStateChange(bool enabled);
  void reportFailedPackaging(const std::string& reason);

  std::unique_ptr<PackagingFailureWatch> failures_;
  automation::Ref<automation::Object> control_;
  automation::Connection events_;
  bool loaded_ = false;
  plat::RunningInstance running_;
};

}  // namespace desktop
