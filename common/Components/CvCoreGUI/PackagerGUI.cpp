// The packager as a dialog for other programs (see PackagerGUI.h).
#include "common/Components/CvCoreGUI/PackagerGUI.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>

#include "common/Components/CvCoreGUI/CvCoreGUILib.h"
#include "common/Components/CvCoreGUI/frmPackagerGUI.h"
#include "common/Components/CvShared/CvGlobal.h"
#include "platform/ui/UiServices.h"

namespace cv {

// The names and ids here are what automation callers bind to. SecureEmailBodyMode is exposed only
// through a put setter, the other values as fields, and RunPackager as member 12.
const automation::MemberTable<PackagerGUI>& PackagerGUI::members() {
  using C = PackagerGUI;
  static const automation::MemberTable<C> table =
      automation::MemberTable<C>(kCvCoreGUILib, "_PackagerGUI",
                                 "{45A3489B-B3E4-4734-B381-A67D3B9B9D27}")
          .propertyPut("SecureEmailBodyMode", 1, &C::setSecureEmailBodyMode)
          .field("InitialBrowseForFilesDir", 2, &C::InitialBrowseForFilesDir)
          .field("InitalSavePackageDir", 3, &C::InitalSavePackageDir)
          .field("LaunchExplorerAfterPackage", 4, &C::LaunchExplorerAfterPackage)
          .field("DoModalFlag", 5, &C::DoModalFlag)
          .field("CloseAfterPackageFailure", 6, &C::CloseAfterPackageFailure)
          .field("CloseAfterPackageSuccess", 7, &C::CloseAfterPackageSuccess)
          .field("InputFilename", 8, &C::InputFilename)
          .field("ParentHWnd", 9, &C::ParentHWnd)
          .field("Success", 10, &C::Success)
          .field("PackagedFilename", 11, &C::PackagedFilename)
          .method("RunPackager", 12, &C::RunPackager);
  return table;
}

namespace {

// The owner window named by a native window id; null for 0 or an unknown
// id (logged).
QWidget* ownerWindow(std::int32_t hwnd) {
  // 0 means the dialog gets no owner.
  if (hwnd == 0) return nullptr;
  // The id passes through uint32 first, so a negative value such as -1 becomes 0xFFFFFFFF and is
  // not sign-extended.
  QWidget* owner = QWidget::find(WId(std::uint32_t(hwnd)));
  if (!owner) WriteLog("PackagerGUI: no window " + std::to_string(hwnd) + "; the dialog has no owner");
  // The owner is the top-level window of the widget found, not the widget itself.
  return owner ? owner->window() : nullptr;
}

}  // namespace

bool PackagerGUI::RunPackager() {
  // Keep this object (and so its library) alive while the dialog runs.
  automation::Ref<PackagerGUI> self(this);
  // Reset before any early return, so every failed path reports no success.
  Success = false;
  // Without a QApplication no widget can exist. The user is told through a message box, and the
  // call ends.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    WriteLog("ERROR: PackagerGUI.RunPackager: no QApplication in this process");
    plat::ui::uiServices()->messageBox({.title = "Corvane",
                                        .text = "The packager dialog cannot be shown: this program "
                                                "has no window system connection.",
                                        .icon = plat::ui::Icon::Critical});
    PackagedFilename.clear();
    return false;
  }

  // The QPointer turns null if the dialog is deleted elsewhere, such as with its owner; the wait
  // loops and the teardown test for that.
  QPointer<frmPackagerGUI> dialog = new frmPackagerGUI(ownerWindow(ParentHWnd));
  dialog->setHandover({.inputFile = InputFilename,
                       .packageFile = PackagedFilename,
                       .closeAfterPackageFailure = CloseAfterPackageFailure,
                       .closeAfterPackageSuccess = CloseAfterPackageSuccess,
                       .launchExplorerAfterPackage = LaunchExplorerAfterPackage,
                       .initialBrowseForFilesDir = InitialBrowseForFilesDir,
                       .initialSavePackageDir = InitalSavePackageDir,
                       .secureEmailBodyMode = SecureEmailBodyMode});
  // Form_Load can already finish the job (done() true); then no window is shown or waited for.
  dialog->Form_Load();

  if (!dialog->done()) {
    if (DoModalFlag) {
      // exec runs its own event loop and returns when the dialog closes.
      dialog->exec();
    } else {
      dialog->show();
      // Pump the window's events until the dialog is done, checking every
      // kPollMs and sleeping only in short slices, so the window answers
      // at once. A dialog destroyed meanwhile (its owner closed) ends it.
      while (dialog && !dialog->done()) {
        // With kPollMs 250 and kSliceMs 10, one outer round runs roughly 25 event and sleep
        // cycles; the inner break and the outer test both end the wait once the dialog is done or
        // gone.
        QElapsedTimer period;
        period.start();
        do {
          QCoreApplication::processEvents(QEventLoop::AllEvents);
          if (!dialog || dialog->done()) break;
          QThread::msleep(kSliceMs);
        } while (period.elapsed() < kPollMs);
      }
    }
  }

  if (dialog) {
    // The outcome is read before the dialog is closed and deleted.
    Success = dialog->Success();
    // A package path is reported only on success; a failure or a cancel leaves "".
    PackagedFilename = Success ? dialog->packageFile() : std::string();
    WriteLog("Closing Dialog:" + std::to_string(quintptr(dialog->winId())));
    dialog->close();
    // Deleted at once rather than later, so the dialog is gone before RunPackager returns.
    delete dialog.data();
  } else {
    // The dialog was destroyed during the wait; Success stays false from the reset above.
    PackagedFilename.clear();
  }
  return false;
}

}  // namespace cv
