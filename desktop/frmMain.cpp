// The main window (see frmMain.h).
#include "desktop/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QCloseEvent>
#include <QShowEvent>

#include <exception>

#include "common/Components/CvShared/CvGlobal.h"
#include "desktop/PackagingFailureWatch.h"
#include "desktop/WindowRoutines.h"
#include "platform/AppFolder.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/qt/Control.h"
#include "platform/ui/qt/IconHandles.h"

namespace cv {
// The title of the shared routines' plain boxes in this program.
const char* CvAppTitle() { return desktop::kMessageTitle; }
}  // namespace cv

namespace desktop {
namespace {

using automation::Variant;

// One menu command: the objectName that menuItem and scripts look it up by, the caption with its &
// mnemonic, and the control method that callControl invokes when it is triggered.
struct MenuItem {
  const char* name;
  const char* caption;
  const char* member;  // the control's method, null: no action
};

// Items whose member is null are added disabled by buildMenus and have no handler.
const MenuItem kFileMenu[] = {
    {"mnuSecureFiles", "&Secure File(s)", "SecureFiles"},
    {"mnuSavePermissionsProfile", "Save &Permissions Profile", "SavePermissionProfile"},
    {"mnuManageProfiles", "&Manage Permission Profiles", "ManagePermissionProfiles"},
    {"mnuSelectPermissionsProfile", "Se&lect Permissions Profile", nullptr},
    {"mnuDeletePermissionsProfile", "&Delete Permissions Profile...", nullptr},
};
const MenuItem kHelpMenu[] = {
    {"mnuHelpUsingPackager", "&Using Corvane Desktop Packager", "DisplayHelpUsing"},
    {"mnuHelpAbout", "&About Corvane Desktop Packager", "DisplayHelpAbout"},
};

// Runs one step of a handler; a failure is logged and ends only that step.
template <class Fn>
bool trapped(const char* where, Fn&& step) {
  // Answers true when the step ran to its end; an AutomationError is logged with its number and
  // description, any other std::exception with what(), and other exception types pass through.
  try {
    step();
    return true;
  } catch (const automation::AutomationError& e) {
    LogLine(std::string("ERROR: frmMain ") + where + ": " + std::to_string(e.number()) + " " +
            e.description());
  } catch (const std::exception& e) {
    LogLine(std::string("ERROR: frmMain ") + where + ": " + e.what());
  }
  return false;
}

// The icon the control registered under its non-zero icon handle; the
// program's own when the handle is not known.
QIcon iconForResource(std::int32_t handle) {
  // A null icon means the handle was not registered, for example 4711 with nothing behind it, and
  // then the program's own icon is used.
  QIcon icon = plat::ui::iconForHandle(handle);
  return icon.isNull() ? programIcon() : icon;
}

}  // namespace

// The menus are built here so that Form_Load and tests can find the actions by name, but the
// control is only created in Form_Load.
frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent), failures_(std::make_unique<PackagingFailureWatch>()) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QString::fromUtf8(kMainCaption));
  setWindowIcon(programIcon());
  buildMenus();
}

void frmMain::showEvent(QShowEvent* event) {
  // Announced only while not held, so showing the window again after a hide keeps the record it
  // has; a failed announce is only logged and the window still shows.
  if (!running_.held()) {
    running_ = plat::RunningInstance::announce(kRunningInstanceName);
    if (!running_.held()) LogLine("Info: not announced as running: " + running_.error());
  }
  QMainWindow::showEvent(event);
}

void frmMain::closeEvent(QCloseEvent* event) {
  // The base handler runs first; the record is released only when the close was accepted, so a
  // refused close keeps it.
  QMainWindow::closeEvent(event);
  if (event->isAccepted()) running_.release();
}

frmMain::~frmMain() {
  // Disconnected first so the control can no longer raise events into a window that is being torn
  // down.
  events_.disconnect();
  // The control deletes its widget when it goes, while the window still
  // holds it.
  control_ = nullptr;
}

void frmMain::buildMenus() {
  // The menu and its title action both get the name, so findChild<QAction*> finds the menu title
  // as well as its items; items binds to the whole table array so the range loop sees each entry.
  auto addMenu = [this](const char* name, const char* caption, const auto& items) {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(caption));
    menu->setObjectName(QString::fromUtf8(name));
    menu->menuAction()->setObjectName(QString::fromUtf8(name));
    for (const MenuItem& item : items) {
      QAction* action = menu->addAction(QString::fromUtf8(item.caption));
      action->setObjectName(QString::fromUtf8(item.name));
      if (item.member) {
        const char* member = item.member;
        // The captured pointer points into the static table, so it stays valid for every later
        // trigger.
        connect(action, &QAction::triggered, this, [this, member] { callControl(member); });
      } else {
        action->setEnabled(false);  // declared without an action
      }
    }
  };
  addMenu("mnuFile", "&File", kFileMenu);
  addMenu("mnuHelp", "&Help", kHelpMenu);
  menuItem("mnuHelpUsingPackager")->setShortcut(QKeySequence(Qt::Key_F1));
}

QAction* frmMain::menuItem(const char* objectName) const {
  return findChild<QAction*>(QString::fromUtf8(objectName));
}

void frmMain::Form_Load(const std::function<void(automation::Object&)>& afterInitialize) {
  // Repeated calls do nothing; the flag is set before any step, so a load that fails part way is
  // not retried.
  if (loaded_) return;
  loaded_ = true;

  // 1. The control: created by ProgID and embedded; the window opens without
  // it when it cannot be created (CreateObjectLogged tells the user once).
  control_ = cv::CreateObjectLogged(kPackagerControlProgId);
  // The facet is null both when creation failed and when the object has no control facet.
  plat::ui::Control* facet = control_ ? plat::ui::controlOf(control_.get()) : nullptr;
  if (facet) {
    setCentralWidget(facet->widget(this));
  } else {
    // Only an object that was created but is no control is logged here and released, so control()
    // answers null in both failure cases.
    if (control_) LogLine(std::string("ERROR: ") + kPackagerControlProgId + " is no control");
    control_ = nullptr;
    auto* missing = new QLabel(
        tr("The packager could not be loaded: the component %1 is not available.")
            .arg(QString::fromUtf8(kPackagerControlProgId)),
        this);
    missing->setObjectName(QStringLiteral("LabelControlMissing"));
    missing->setAlignment(Qt::AlignCenter);
    missing->setWordWrap(true);
    missing->setMargin(24);
    missing->setMinimumSize(480, 160);
    setCentralWidget(missing);
    // Only Secure File(s) is disabled; the other commands stay enabled but do nothing, because
    // callControl returns at once when there is no control.
    menuItem("mnuSecureFiles")->setEnabled(false);
    return;
  }
  // Events are connected before ControlInitialize so that any event the control raises while
  // initialising already reaches the window.
  connectControlEvents();

  // 2. - 8.
  trapped("ControlInitialize", [&] { control_->call("ControlInitialize"); });
  // Runs even when ControlInitialize failed, because trapped only logs that failure.
  if (afterInitialize) afterInitialize(*control_);
  trapped("TitleBarText", [&] {
    std::string title = control_->get("TitleBarText").toString();
    // An empty title keeps the caption the constructor set.
    if (!title.empty()) setWindowTitle(QString::fromStdString(title));
  });
  trapped("TitleBarIconResource", [&] {
    std::int32_t icon = control_->get("TitleBarIconResource").toInt32();
    // A zero handle keeps the program icon set in the constructor; a non-zero handle is always
    // logged, even when the program icon is what the window gets.
    if (icon != 0) SetFormIconFromIconResource(icon, this, iconForResource(icon));
  });
  trapped("SecureFileButtonState", [&] {
    // The menu item starts in the same state as the control's Secure button; later changes arrive
    // through OnSecureFilesButtonStateChange.
    menuItem("mnuSecureFiles")->setEnabled(control_->call("SecureFileButtonState").toBool());
  });
  trapped("LaunchExplorerAfterPackage",
          [&] { control_->put("LaunchExplorerAfterPackage", Variant(true)); });
  trapped("ProfileManagementEnabled", [&] {
    // Only disables: when management is enabled both items stay as buildMenus left them.
    if (!control_->get("ProfileManagementEnabled").toBool()) {
      menuItem("mnuManageProfiles")->setEnabled(false);
      menuItem("mnuSavePermissionsProfile")->setEnabled(false);
    }
  });
  trapped("ClearInputsAfterPackage", [&] {
    // Inputs are cleared after success and kept after failure, which the "Your entries are kept"
    // line of the failure message relies on.
    control_->put("ClearInputsAfterPackageSuccess", Variant(true));
    control_->put("ClearInputsAfterPackageFailure", Variant(false));
  });
}

void frmMain::connectControlEvents() {
  // The outer trap covers creating the sink and connecting it; if either fails, no event reaches
  // the window.
  trapped("events", [&] {
    auto sink = automation::EventHandler::forSource(*control_);
    // Each event is looked up alone, so that one the control lacks does not
    // cost the others.
    trapped("OnCancel", [&] { sink->on("OnCancel", [this](auto) { onCancel(); }); });
    trapped("OnSecureFiles",
            [&] { sink->on("OnSecureFiles", [this](auto) { onSecureFiles(); }); });
    trapped("OnSecureFilesButtonStateChange", [&] {
      sink->on("OnSecureFilesButtonStateChange", [this](std::span<Variant> args) {
        // A missing argument counts as false and disables the menu item.
        onSecureFilesButtonStateChange(!args.empty() && args[0].toBool());
      });
    });
    // The connection is held in events_ until the destructor disconnects it.
    events_ = automation::connectEvents(*control_, sink);
  });
}

void frmMain::callControl(const char* member) {
  if (!control_) return;
  trapped(member, [&] { control_->call(member); });
}

void frmMain::onCancel() {
  // The close is only posted, so the signal below still goes out from a live window.
  CloseDialog(this);
  emit controlEvent(QStringLiteral("OnCancel"));
}

void frmMain::onSecureFiles() {
  trapped("OnSecureFiles", [&] {
    // take() is called before success is checked, so it runs after every run, failed or not.
    bool success = control_->get("Success").toBool();
    std::string reason = failures_->take();
    if (!success) reportFailedPackaging(reason);
  });
  // Emitted even when the trapped step failed, so a script waiting for OnSecureFiles still goes
  // on.
  emit controlEvent(QStringLiteral("OnSecureFiles"));
}

void frmMain::onSecureFilesButtonStateChange(bool enabled) {
  menuItem("mnuSecureFiles")->setEnabled(enabled);
  emit controlEvent(QStringLiteral("OnSecureFilesButtonStateChange"));
}

void frmMain::reportFailedPackaging(const std::string& reason) {
  std::string package;
  if (control_) {
    // The control's own answer comes first; when it is empty or cannot be read, the Save In line
    // edit found among the window's descendants is used instead.
    trapped("PackagedFile", [&] { package = control_->get("PackagedFile").toString(); });
  }
  if (package.empty()) {
    if (auto* saveIn = findChild<QLineEdit*>(QStringLiteral("TextSaveIn"))) {
      package = saveIn->text().toStdString();
    }
  }
  std::string text = "The package was not written";
  // For example, "/out/a.qlx" gives "The package was not written: /out/a.qlx", and an empty name
  // gives "The package was not written."
  text += package.empty() ? "." : ": " + package;
  if (!reason.empty()) {
    text += "\n\nReason: " + reason;
  } else {
    text +=
        "\n\nCheck that every file to secure exists and can be read, that the folder for the "
        "package exists and that you may write there, and that no file name holds a \";\".";
  }
  text += "\n\nYour entries are kept: correct them and press Secure File(s) again.";
  LogLine("ERROR: packaging failed: " + (reason.empty() ? std::string("no reason given") : reason));
  // Goes through the installed UI services, so in a scripted run the box is answered by the script
  // and written out with the title kMessageTitle.
  plat::ui::uiServices()->messageBox({.title = kMessageTitle,
                                      .text = text,
                                      .buttons = plat::ui::Buttons::OK,
                                      .icon = plat::ui::Icon::Exclamation});
}

}  // namespace desktop
