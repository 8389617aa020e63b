// CvCoreGUI.PackagerGUICtl: the control in which a user secures files -
// chooses documents and where the package goes, sets the permissions
// (password, printing, accessible-on and shredded-after dates, viewable-for
// time, or encrypt only) or takes them from a permission profile, picks
// recipient IDs and presses "Secure File(s)". The control then drives a
// "sealCOM.Packager" made for that one run and reports to its host through
// its properties and events (OnCancel 1, OnSecureFiles 2,
// OnSecureFilesButtonStateChange 3, OnBrowseForFilesDir 4,
// OnBrowseSavePackageDir 5).
//
// The host embeds the widget through the control facet, sets the properties
// it needs, calls ControlInitialize once and, for a fixed input and output,
// UpdateControlGUIForStaticInputAndOutput. TitleBarIconResource is an icon
// handle of platform/ui/qt/IconHandles.h (plat::ui::iconForHandle).
//
// What a click decides lives in plain functions (PackageOutputPath,
// SecureButtonRule, PackagerPermissions, CommonDialogHelper); this class
// moves values between them, the widgets and the automation objects.
#pragma once

#include <QPointer>
#include <cstdint>
#include <string>
#include <vector>

#include "common/Components/CvCoreGUI/PackagerPermissions.h"
#include "platform/automation/Automation.h"
#include "platform/ui/qt/Control.h"

class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;

namespace cv {

class FileDropLineEdit;
class PictureButton;

// The maker's web address, opened by the powered-by picture.
inline constexpr char kMakerWebAddress[] = "https://www.corvane.example/";

class PackagerGUICtl : public automation::TypedObject<PackagerGUICtl>, public plat::ui::Control {
 public:
  static const automation::MemberTable<PackagerGUICtl>& members();

  PackagerGUICtl();
  ~PackagerGUICtl() override;

  QWidget* widget(QWidget* parent) override;

  // Methods, in interface order.
  bool UpdateControlGUIForStaticInputAndOutput();
  void SecureFiles();
  bool SecureFileButtonState();
  void ReInitialize();
  void DisplayHelpAbout();
  void DisplayHelpUsing();
  void ManagePermissionProfiles();
  void SavePermissionProfile();
  bool ControlInitialize();

  // Properties, in interface order.
  bool ProfileManagementEnabled = false;
  bool ReceiverIDManagementEnabled = false;
  bool Success = false;
  std::string PackagedFile;
  std::string InputFile;
  bool CloseAfterPackageSuccess = false;
  bool CloseAfterPackageFailure = false;
  bool LaunchExplorerAfterPackage = false;
  bool DonePackageForModeless = false;
  bool ClearInputsAfterPackageSuccess = false;
  bool ClearInputsAfterPackageFailure = false;
  bool SecureEmailBodyMode = false;
  std::string InitialBrowseForFilesDir;
  std::string InitialSavePackageDir;
  std::string TitleBarText;
  std::int32_t TitleBarIconResource = 0;
  automation::Ref<automation::Object> ReceiverIDS;
  automation::Ref<automation::Object> PermissionsProfileManager;
  bool bBrowsed = false;

  // The steps the host and the menus reach through the methods above, open
  // for the widget tests.
  void InitialiseControls();
  void ApplyBranding();
  void ProfileToControls(automation::Object& profile);
  void ControlsToProfile(automation::Object& profile);
  PermissionChoices Choices() const;

 private:
  // PackagedFile as the host sets it: a fixed package path that every run
  // writes; the value a run writes back is only its outcome.
  std::string packagedFile() const { return PackagedFile; }
  void setPackagedFile(const std::string& path);

  QWidget* makeWidget(QWidget* parent);
  QWidget& ensureWidget();

  // The clicks and changes.
  void browseForFiles();
  void chooseFiles(const std::vector<std::string>& files);
  void browseSaveIn();
  void chooseSaveInFolder(const std::string& folder);
  void fileTextChanged();
  void setPermissionsClicked();
  void updateDependentOptions();
  void selectReceiverIDs();

  bool ValidateSelectedFiles();
  void ComputeOutputPath();
  void UpdateSecureButton();
  void ApplyPermissionsToEngine(automation::Object& engine);
  void ClearInputs();
  void ResetSelection();
  void CommandCancelClick();
  void finishRun(bool closeHost);
  void releaseIcon();

  // Raises an event; an error of the host's handler is reported here, as
  // most events are raised from inside a click.
  template <class... Args>
  void fire(const char* event, Args&&... args) {
    try {
      raise(event, std::forward<Args>(args)...);
    } catch (...) {
      reportEventError(event);
    }
  }
  static void reportEventError(const char* event);

  std::string text(const QLineEdit* box) const;
  void setText(QLineEdit* box, const std::string& value);
  std::string brandingFile(const char* name) const;

  std::string brandingDir_;
  std::vector<std::string> chosenFiles_;  // names, when several files are chosen
  std::string multiFolder_;               // their folder
  std::string outputName_;
  std::string hostPackagedFile_;
  automation::Ref<automation::Object> engine_;
  std::string initialBrowseDir_, initialSaveDir_;
  bool settingText_ = false;  // the control itself fills the file box

  plat::ui::ControlWidgetHolder widget_;
  QPointer<FileDropLineEdit> textFile_, textSaveIn_;
  QPointer<QPushButton> commandBrowse_, commandBrowseSaveIn_;
  QPointer<QCheckBox> checkPassword_, checkSetPermissions_, checkPrinting_, checkAccessedOn_,
      checkShreddedAfter_, checkReadFor_;
  QPointer<QLineEdit> textPassword_, textReadForHours_, textReadForMins_;
  QPointer<QLabel> labelHours_, labelMins_;
  QPointer<QDateTimeEdit> dtAccessedOn_, dtShreddedAfter_;
  QPointer<QPushButton> commandSelectReceiverIDS_, commandSecureFiles_, commandCancel_;
  QPointer<QLabel> pictureLogo_;
  QPointer<PictureButton> picturePoweredBy_;
  QPointer<QTextBrowser> webBrowser1_;
};

}  // namespace cv
