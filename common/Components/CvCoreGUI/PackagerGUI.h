// CvCoreGUI.PackagerGUI: runs the packager as a dialog for another program
// (the mail add-in). The caller sets the job - the file to secure, the
// package to write, the secure-body mode - and calls RunPackager, which
// shows "Corvane Packager" (frmPackagerGUI), waits until the user has
// packaged or cancelled, and leaves the outcome in Success and
// PackagedFilename ("" after a failure or a cancel).
//
// Modal when DoModalFlag; otherwise modeless, and RunPackager keeps the
// caller's thread pumping the window's events (polling every 250 ms) until
// the dialog is done. ParentHWnd names the owner window by its native
// window id (0: none).
#pragma once

#include <cstdint>
#include <string>

#include "platform/automation/Automation.h"

namespace cv {

class PackagerGUI : public automation::TypedObject<PackagerGUI> {
 public:
  static const automation::MemberTable<PackagerGUI>& members();
  static constexpr int kPollMs = 250;
  // The modeless wait sleeps in slices this long between event runs.
  static constexpr int kSliceMs = 10;

  // Always False: callers read Success and PackagedFilename.
  bool RunPackager();

  bool SecureEmailBodyMode = false;
  std::string InitialBrowseForFilesDir;
  std::string InitalSavePackageDir;
  bool LaunchExplorerAfterPackage = false;
  bool DoModalFlag = false;
  bool CloseAfterPackageFailure = false;
  bool CloseAfterPackageSuccess = false;
  std::string InputFilename;
  std::int32_t ParentHWnd = 0;
  bool Success = false;
  std::string PackagedFilename;

 private:
  void setSecureEmailBodyMode(bool value) { SecureEmailBodyMode = value; }
};

}  // namespace cv
