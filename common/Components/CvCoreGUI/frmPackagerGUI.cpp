// The packager dialog (see frmPackagerGUI.h).
#include "common/Components/CvCoreGUI/frmPackagerGUI.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>

#include "common/Components/CvShared/CvGlobal.h"
#include "platform/AppFolder.h"
#include "platform/ui/qt/Control.h"
#include "platform/ui/qt/IconHandles.h"

namespace cv {
namespace {

using automation::Object;
using automation::Ref;
using automation::Variant;

QString q(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}  // namespace

// The menus are built before the control, so the actions that the loop below enables exist however
// loading the control ends.
frmPackagerGUI::frmPackagerGUI(QWidget* parent) : QDialog(parent) {
  setObjectName("frmPackagerGUI");
  setWindowTitle("Corvane Packager");
  auto* layout = new QVBoxLayout(this);

  auto* menuBar = new QMenuBar(this);
  menuBar->setObjectName("MenuBar");
  auto* file = menuBar->addMenu("&File");
  file->setObjectName("mnuFile");
  auto* help = menuBar->addMenu("&Help");
  help->setObjectName("mnuHelp");
  layout->setMenuBar(menuBar);
  createMenus(file, help);

  createControl();
  if (control_) {
    // An object that exposes no control facet is logged and dropped, and the dialog then shows the
    // notice instead.
    plat::ui::Control* facet = plat::ui::controlOf(control_.get());
    if (facet) {
      layout->addWidget(facet->widget(this));
    } else {
      WriteLog(std::string("ERROR: frmPackagerGUI: ") + kControlProgId + " is no control");
      control_ = nullptr;
    }
  }
  if (!control_) {
    auto* notice = new QLabel("The packager is not available: its control could not be loaded.", this);
    notice->setObjectName("LabelNoControl");
    notice->setWordWrap(true);
    layout->addWidget(notice);
  }
  // These five actions are enabled only when a control was loaded; Select and Delete Permissions
  // Profile stay disabled from createMenus.
  for (QAction* a : {mnuSecureFiles_.data(), mnuSavePermissionsProfile_.data(),
                     mnuManageProfiles_.data(), mnuHelpUsingPackager_.data(), mnuHelpAbout_.data()}) {
    a->setEnabled(bool(control_));
  }
  connectControlEvents();

  // The timer fires once: its handler stops it before bringing the dialog to the front. Form_Load
  // is what starts it.
  timerForRedraw_ = new QTimer(this);
  timerForRedraw_->setObjectName("TimerForRedraw");
  timerForRedraw_->setInterval(kRedrawIntervalMs);
  QObject::connect(timerForRedraw_, &QTimer::timeout, this, [this] {
    timerForRedraw_->stop();
    bringToFront();
  });
}

// The control's widget goes with the control, before the dialog's children.
frmPackagerGUI::~frmPackagerGUI() {
  // The events are cut off first, so no control event reaches the dialog while it is being torn
  // down.
  controlEvents_.disconnect();
  control_ = nullptr;
}

void frmPackagerGUI::createControl() {
  // CreateObjectLogged shows the one error box when it fails.
  control_ = CreateObjectLogged(kControlProgId);
}

void frmPackagerGUI::createMenus(QMenu* file, QMenu* help) {
  auto add = [](QMenu* menu, const char* name, const char* text) {
    auto* action = new QAction(text, menu);
    action->setObjectName(name);
    menu->addAction(action);
    return action;
  };
  mnuSecureFiles_ = add(file, "mnuSecureFiles", "&Secure File(s)");
  mnuSavePermissionsProfile_ = add(file, "mnuSavePermissionsProfile", "Save &Permissions Profile");
  mnuManageProfiles_ = add(file, "mnuManageProfiles", "&Manage Permission Profiles");
  mnuSelectPermissionsProfile_ =
      add(file, "mnuSelectPermissionsProfile", "Se&lect Permissions Profile");
  mnuDeletePermissionsProfile_ =
      add(file, "mnuDeletePermissionsProfile", "&Delete Permissions Profile...");
  // These two have no command of their own; they show, disabled.
  mnuSelectPermissionsProfile_->setEnabled(false);
  mnuDeletePermissionsProfile_->setEnabled(false);
  mnuHelpUsingPackager_ = add(help, "mnuHelpUsingPackager", "&Using Corvane Desktop Packager");
  mnuHelpUsingPackager_->setShortcut(QKeySequence(Qt::Key_F1));
  // The shortcut acts anywhere in this window, not only inside the menu.
  mnuHelpUsingPackager_->setShortcutContext(Qt::WindowShortcut);
  addAction(mnuHelpUsingPackager_);  // F1 works with the menu closed
  mnuHelpAbout_ = add(help, "mnuHelpAbout", "&About Corvane Desktop Packager");

  QObject::connect(mnuSecureFiles_, &QAction::triggered, this, [this] { callControl("SecureFiles"); });
  QObject::connect(mnuSavePermissionsProfile_, &QAction::triggered, this,
                   [this] { callControl("SavePermissionProfile"); });
  QObject::connect(mnuManageProfiles_, &QAction::triggered, this,
                   [this] { callControl("ManagePermissionProfiles"); });
  QObject::connect(mnuHelpUsingPackager_, &QAction::triggered, this,
                   [this] { callControl("DisplayHelpUsing"); });
  QObject::connect(mnuHelpAbout_, &QAction::triggered, this, [this] { callControl("DisplayHelpAbout"); });
}

void frmPackagerGUI::connectControlEvents() {
  if (!control_) return;
  try {
    auto sink = automation::EventHandler::forSource(*control_);
    sink->on("OnCancel", [this](std::span<Variant>) { control_OnCancel(); });
    sink->on("OnSecureFiles", [this](std::span<Variant>) { control_OnSecureFiles(); });
    sink->on("OnSecureFilesButtonStateChange", [this](std::span<Variant> args) {
      // A missing first argument counts as false.
      control_OnSecureFilesButtonStateChange(!args.empty() && args[0].deref().toBool());
    });
    controlEvents_ = automation::connectEvents(*control_, sink);
  } catch (const std::exception& e) {
    WriteLog(std::string("ERROR: frmPackagerGUI: the control's events: ") + e.what());
  }
}

void frmPackagerGUI::callControl(const char* member) {
  if (!control_) return;
  // The extra reference keeps the control alive for the whole call, even if control_ is reset
  // while the call runs.
  Ref<Object> keep = control_;
  try {
    // Any failure is captured and passed to ReportError under the member's name rather than
    // leaving the menu slot.
    keep->call(member);
  } catch (...) {
    capturePendingError();
    ReportError(std::string("frmPackagerGUI.") + member);
  }
}

void frmPackagerGUI::Form_Load() {
  // Without a control there is nothing to load, and the redraw timer is not started either.
  if (!control_) return;
  Object& ctl = *control_;
  try {
    mnuSecureFiles_->setEnabled(ctl.call("SecureFileButtonState").toBool());
    // The host's inputs are put before ControlInitialize, and the title and icon are read only
    // after it.
    ctl.put("ClearInputsAfterPackageSuccess", false);
    ctl.put("ClearInputsAfterPackageFailure", true);
    ctl.put("LaunchExplorerAfterPackage", false);
    ctl.put("InputFile", handover_.inputFile);
    ctl.put("PackagedFile", handover_.packageFile);
    ctl.put("SecureEmailBodyMode", handover_.secureEmailBodyMode);
    ctl.call("ControlInitialize");

    const std::string title = ctl.get("TitleBarText").toString();
    if (!title.empty()) setWindowTitle(q(title));
    setIconFromBranding(ctl.get("TitleBarIconResource").toInt32());

    // The layout for fixed input and output is used only when both the input and the package paths
    // were handed over.
    if (!handover_.inputFile.empty() && !handover_.packageFile.empty()) {
      ctl.call("UpdateControlGUIForStaticInputAndOutput");
    }
    if (!ctl.get("ProfileManagementEnabled").toBool()) {
      mnuManageProfiles_->setEnabled(false);
      mnuSavePermissionsProfile_->setEnabled(false);
    }
  } catch (...) {
    capturePendingError();
    ReportError("frmPackagerGUI.Form_Load");
  }
  // The timer starts even after a failed load, so the dialog still comes to the front once.
  timerForRedraw_->start();
}

// The icon resource is the handle under which the control registered its
// branding icon (platform/ui/qt/IconHandles.h).
void frmPackagerGUI::setIconFromBranding(std::int32_t iconResource) {
  // 0 means no branding icon. An unknown handle gives a null icon, and the window icon then stays
  // as it was.
  if (iconResource == 0) return;
  const QIcon icon = plat::ui::iconForHandle(iconResource);
  if (icon.isNull()) return;
  setWindowIcon(icon);
  WriteLog("Info: SetFormIconFromIconResource. HRESOURCE:" + std::to_string(iconResource) +
           " HWND:" + std::to_string(quintptr(winId())));
}

void frmPackagerGUI::bringToFront() {
  // A finished or hidden dialog is not brought back.
  if (done_ || !isVisible()) return;
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

void frmPackagerGUI::finish() {
  // done_ is set first, so any later bringToFront or reject call does nothing more.
  done_ = true;
  timerForRedraw_->stop();
  hide();
}

void frmPackagerGUI::control_OnCancel() {
  finish();
  if (OnCancel) OnCancel();
}

void frmPackagerGUI::control_OnSecureFiles() {
  try {
    // The outcome is read before finish hides the dialog and before the host is told.
    packageFile_ = control_->get("PackagedFile").toString();
    success_ = control_->get("Success").toBool();
  } catch (...) {
    capturePendingError();
    ReportError("frmPackagerGUI.PackagerGUICtl1_OnSecureFiles");
    // On a failure success_ is false, while packageFile_ keeps whatever was read before the
    // failure.
    success_ = false;
  }
  finish();
  if (OnSecureFiles) OnSecureFiles();
}

void frmPackagerGUI::control_OnSecureFilesButtonStateChange(bool fEnabled) {
  mnuSecureFiles_->setEnabled(fEnabled);
  // The menu command takes the control's button state before the host is told.
  if (OnSecureFilesButtonStateChange) OnSecureFilesButtonStateChange(fEnabled);
}

// A dialog that is already done (hidden, to be closed by its runner) does
// not report a cancel after its outcome.
void frmPackagerGUI::reject() {
  // Only the first end of the dialog calls OnCancel; QDialog::reject still runs every time to
  // close it.
  if (!done_) {
    finish();
    if (OnCancel) OnCancel();
  }
  QDialog::reject();
}

}  // namespace cv
