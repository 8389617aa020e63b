// The packager control's behaviour (see PackagerGUICtl.h); its widgets are
// laid out in PackagerGUICtlLayout.cpp.
#include "common/Components/CvCoreGUI/PackagerGUICtl.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>

#include <algorithm>
#include <cctype>

#include "common/Components/CvCoreGUI/CommonDialogHelper.h"
#include "common/Components/CvCoreGUI/CvCoreGUILib.h"
#include "common/Components/CvCoreGUI/CvSettings.h"
#include "common/Components/CvCoreGUI/FileDropLineEdit.h"
#include "common/Components/CvCoreGUI/PackageOutputPath.h"
#include "common/Components/CvCoreGUI/PictureButton.h"
#include "common/Components/CvCoreGUI/SecureButtonRule.h"
#include "common/Components/CvCoreGUI/SupportedExtensions.h"
#include "common/Components/CvCoreGUI/frmPackagerGUIAbout.h"
#include "common/Components/CvCoreGUI/frmReceiverIDS.h"
#include "common/Components/CvShared/CvGlobal.h"
#include "platform/AppFolder.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/qt/IconHandles.h"

namespace cv {

using automation::Date;
using automation::Object;
using automation::Ref;
using automation::Variant;
namespace ui = plat::ui;

namespace {

// The title of the file-type refusal and of the prompt for a multi-file package name.
const char kDesktopTitle[] = "Corvane Desktop";

// A Date without parts gives a null QDateTime.
QDateTime toQt(Date date) {
  std::optional<automation::DateParts> p = date.parts();
  if (!p) return QDateTime();
  return QDateTime(QDate(p->year, p->month, p->day), QTime(p->hour, p->minute, p->second));
}

// A QDateTime that fromParts refuses becomes a default Date.
Date fromQt(const QDateTime& t) {
  return Date::fromParts(t.date().year(), t.date().month(), t.date().day(), t.time().hour(),
                         t.time().minute(), t.time().second())
      .value_or(Date());
}

QDateTime todayAtMidnight() { return QDateTime(QDate::currentDate(), QTime(0, 0)); }
// The lowest date the date boxes accept once the defaults have been set.
QDateTime earliestDate() { return QDateTime(QDate(1601, 1, 1), QTime(0, 0)); }

// Goes through unsigned char so bytes above 127 do not reach tolower as negative values.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The extension is lowercased before the lookup, so only lowercase entries in the supported list
// can match. A file without an extension is never supported.
bool isSupported(const std::vector<std::string>& supported, const std::string& file) {
  const std::string extension = lower(GetExtensionGivenPath(file));
  return !extension.empty() &&
         std::find(supported.begin(), supported.end(), extension) != supported.end();
}

void showMessage(const std::string& text, const char* title, ui::Icon icon = ui::Icon::None) {
  ui::uiServices()->messageBox({.title = title, .text = text, .icon = icon});
}

// A busy cursor for the length of a scope (a packaging run).
struct BusyCursor {
  // The destructor also runs when the packaging call throws, so the wait cursor is always
  // restored.
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Methods have ids 1-28 and events 1-5. PackagedFile goes through setPackagedFile, so a path the
// host sets is also kept in hostPackagedFile_.
const automation::MemberTable<PackagerGUICtl>& PackagerGUICtl::members() {
  using C = PackagerGUICtl;
  static const automation::MemberTable<C> table =
      automation::MemberTable<C>(kCvCoreGUILib, "_PackagerGUICtl",
                                 "{82F3BA70-8D87-49C4-8363-4A80D67E7B7E}")
          .field("ProfileManagementEnabled", 1, &C::ProfileManagementEnabled)
          .field("ReceiverIDManagementEnabled", 2, &C::ReceiverIDManagementEnabled)
          .field("Success", 3, &C::Success)
          .property("PackagedFile", 4, &C::packagedFile, &C::setPackagedFile)
          .field("InputFile", 5, &C::InputFile)
          .field("CloseAfterPackageSuccess", 6, &C::CloseAfterPackageSuccess)
          .field("CloseAfterPackageFailure", 7, &C::CloseAfterPackageFailure)
          .field("LaunchExplorerAfterPackage", 8, &C::LaunchExplorerAfterPackage)
          .field("DonePackageForModeless", 9, &C::DonePackageForModeless)
          .field("ClearInputsAfterPackageSuccess", 10, &C::ClearInputsAfterPackageSuccess)
          .field("ClearInputsAfterPackageFailure", 11, &C::ClearInputsAfterPackageFailure)
          .field("SecureEmailBodyMode", 12, &C::SecureEmailBodyMode)
          .field("InitialBrowseForFilesDir", 13, &C::InitialBrowseForFilesDir)
          .field("InitialSavePackageDir", 14, &C::InitialSavePackageDir)
          .field("TitleBarText", 15, &C::TitleBarText)
          .field("TitleBarIconResource", 16, &C::TitleBarIconResource)
          .field("ReceiverIDS", 17, &C::ReceiverIDS)
          .field("PermissionsProfileManager", 18, &C::PermissionsProfileManager)
          .field("bBrowsed", 19, &C::bBrowsed)
          .method("UpdateControlGUIForStaticInputAndOutput", 20,
                  &C::UpdateControlGUIForStaticInputAndOutput)
          .method("SecureFiles", 21, &C::SecureFiles)
          .method("SecureFileButtonState", 22, &C::SecureFileButtonState)
          .method("ReInitialize", 23, &C::ReInitialize)
          .method("DisplayHelpAbout", 24, &C::DisplayHelpAbout)
          .method("DisplayHelpUsing", 25, &C::DisplayHelpUsing)
          .method("ManagePermissionProfiles", 26, &C::ManagePermissionProfiles)
          .method("SavePermissionProfile", 27, &C::SavePermissionProfile)
          .method("ControlInitialize", 28, &C::ControlInitialize)
          .events("__PackagerGUICtl", "{EF130721-7C8D-4F59-852E-37F68692985E}")
          .event<>("OnCancel", 1)
          .event<>("OnSecureFiles", 2)
          .event<bool>("OnSecureFilesButtonStateChange", 3)
          .event<std::string>("OnBrowseForFilesDir", 4)
          .event<std::string>("OnBrowseSavePackageDir", 5);
  return table;
}

PackagerGUICtl::PackagerGUICtl() = default;

// Releases the title-bar icon handle that ApplyBranding may have registered.
PackagerGUICtl::~PackagerGUICtl() { releaseIcon(); }

QWidget* PackagerGUICtl::widget(QWidget* parent) {
  // makeWidget is passed as the factory; ensureWidget calls this with no parent when no host has
  // asked for the widget yet.
  return widget_.obtain(parent, [this](QWidget* p) { return makeWidget(p); });
}

// Entry points that touch child widgets call this first, so they work before the host embeds the
// control.
QWidget& PackagerGUICtl::ensureWidget() {
  if (!widget_.get()) widget(nullptr);
  return *widget_.get();
}

// A null box reads as "", and setText ignores a null box.
std::string PackagerGUICtl::text(const QLineEdit* box) const {
  return box ? box->text().toStdString() : std::string();
}

void PackagerGUICtl::setText(QLineEdit* box, const std::string& value) {
  if (box) box->setText(QString::fromStdString(value));
}

void PackagerGUICtl::reportEventError(const char* event) {
  capturePendingError();
  ReportError(std::string("PackagerGUICtl.") + event);
}

// brandingDir_ ends with "/", so each name is a plain file name inside the branding folder.
std::string PackagerGUICtl::brandingFile(const char* name) const { return brandingDir_ + name; }

// PackagedFile is later overwritten with the engine's result, while hostPackagedFile_ keeps only
// what the host set; SecureFiles prefers the latter as the output path.
void PackagerGUICtl::setPackagedFile(const std::string& path) {
  PackagedFile = path;
  hostPackagedFile_ = path;
}

// ---- initialisation ----

bool PackagerGUICtl::ControlInitialize() {
  ensureWidget();
  brandingDir_ = plat::applicationFolder() + "/branding/";
  // The profile manager must exist before InitialiseControls, which loads its in-use profile into
  // the controls.
  PermissionsProfileManager = CreateObjectLogged("CvCore.CvPermProfileMgr");
  InitialiseControls();
  ReceiverIDS = CreateObjectLogged("CvCore.CvListString");
  ClearInputsAfterPackageSuccess = false;
  ClearInputsAfterPackageFailure = false;
  // These run after InitialiseControls, so the shred date becomes the current time instead of
  // today 23:59:59. Both minimums end at today's midnight rather than the earliest date.
  dtShreddedAfter_->setDateTime(QDateTime::currentDateTime());
  dtAccessedOn_->setMinimumDateTime(todayAtMidnight());
  dtShreddedAfter_->setMinimumDateTime(todayAtMidnight());
  // Returns False in every case.
  return false;
}

// Re-reads the initial folders, branding and in-use profile, but keeps the existing profile
// manager and recipient list.
void PackagerGUICtl::ReInitialize() { InitialiseControls(); }

void PackagerGUICtl::InitialiseControls() {
  ensureWidget();
  // Covers a ReInitialize call before ControlInitialize has set the folder.
  if (brandingDir_.empty()) brandingDir_ = plat::applicationFolder() + "/branding/";
  // Copies are taken here, so later host changes to the initial folders count only after
  // ReInitialize.
  initialBrowseDir_ = InitialBrowseForFilesDir;
  initialSaveDir_ = InitialSavePackageDir;
  ApplyBranding();
  if (PermissionsProfileManager) {
    try {
      Ref<Object> profile = PermissionsProfileManager->get("InUseProfile").toObject();
      if (profile) ProfileToControls(*profile);
    } catch (...) {
      capturePendingError();
      ReportError("PackagerGUICtl.InitialiseControls");
    }
  }
  updateDependentOptions();
  // Starts disabled; UpdateSecureButton below decides from the two boxes.
  commandSecureFiles_->setEnabled(false);

  // The defaults are set while the minimum is today, then the minimum is lowered to the earliest
  // date. This way profile dates in the past that are loaded later are not pulled up to today.
  dtAccessedOn_->setMinimumDateTime(todayAtMidnight());
  dtShreddedAfter_->setMinimumDateTime(todayAtMidnight());
  dtAccessedOn_->setDateTime(todayAtMidnight());
  dtShreddedAfter_->setDateTime(QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
  UpdateSecureButton();
  dtAccessedOn_->setMinimumDateTime(earliestDate());
  dtShreddedAfter_->setMinimumDateTime(earliestDate());

  // A host-supplied input file fills and locks both boxes and both browse buttons.
  if (!InputFile.empty()) UpdateControlGUIForStaticInputAndOutput();
  // Profile management is switched on here even if the host turned it off before.
  ProfileManagementEnabled = true;
  bBrowsed = false;
}

void PackagerGUICtl::ApplyBranding() {
  // Each branding file is optional. Without the HTML block, the browser is cleared and hidden.
  const std::string html = brandingFile("cvp_html_section.html");
  WriteLog("HTML Block File = " + html);
  if (DoesFileExist(html)) {
    webBrowser1_->setSource(QUrl::fromLocalFile(QString::fromStdString(html)));
    webBrowser1_->setVisible(true);
    WriteLog("HTML Block Successful Load");
  } else {
    webBrowser1_->clear();
    webBrowser1_->setVisible(false);
    WriteLog("HTML Block Load Failure");
  }

  // A missing or unreadable logo leaves a null pixmap, which hides both the logo and the
  // powered-by picture.
  QPixmap logo;
  const std::string logoFile = brandingFile("cvp_pkg.bmp");
  if (DoesFileExist(logoFile)) logo.load(QString::fromStdString(logoFile));
  pictureLogo_->setPixmap(logo);
  pictureLogo_->setVisible(!logo.isNull());
  picturePoweredBy_->setVisible(!logo.isNull());

  const std::string iconFile = brandingFile("cvp_pkg.ico");
  if (DoesFileExist(iconFile)) {
    // Any earlier handle is released first, so at most one icon is held. An unreadable image still
    // registers an empty icon, and a 0 handle is logged as a failure.
    releaseIcon();
    QPixmap small(QString::fromStdString(iconFile));
    QIcon icon;
    if (!small.isNull()) icon.addPixmap(small.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    TitleBarIconResource = ui::registerIcon(icon);
    WriteLog(TitleBarIconResource != 0
                 ? "Info: LoadIconResourceFromFile success."
                 : "ERROR: LoadIconResourceFromFile failed.  Icon file was found, but could not be loaded");
  }

  // Replaced on every call, so a title the host set before is overwritten.
  TitleBarText = ReadFirstLine(brandingFile("cvp_tbt.txt"));
}

void PackagerGUICtl::releaseIcon() {
  // 0 means no icon is held. Resetting it afterwards keeps the destructor and ApplyBranding from
  // releasing the same handle twice.
  if (TitleBarIconResource == 0) return;
  WriteLog("Info: CloseIcon.");
  ui::releaseIcon(TitleBarIconResource);
  TitleBarIconResource = 0;
}

bool PackagerGUICtl::UpdateControlGUIForStaticInputAndOutput() {
  ensureWidget();
  // settingText_ keeps fileTextChanged from deriving an output name from the host's input file;
  // the save-in box takes PackagedFile as given.
  settingText_ = true;
  setText(textFile_, InputFile);
  settingText_ = false;
  setText(textSaveIn_, PackagedFile);
  for (QWidget* w : std::initializer_list<QWidget*>{textFile_, textSaveIn_, commandBrowse_,
                                                     commandBrowseSaveIn_})
    w->setEnabled(false);
  UpdateSecureButton();
  return true;
}

// ---- choosing files and the package folder ----

void PackagerGUICtl::browseForFiles() {
  // Set before the dialog, so the text that chooseFiles puts in the box is not treated as typed.
  bBrowsed = true;
  CommonDialogHelper helper;
  for (const std::string& extension : SupportedExtensions()) helper.AddExtenstion(extension);
  // The remembered folder wins over the host's initial folder.
  std::string start = GetStickyBrowseDir();
  if (start.empty()) start = initialBrowseDir_;
  std::vector<std::string> files = ui::uiServices()->openFileDialog(
      {.title = "", .initialDir = start, .filter = helper.FilterText(), .filterIndex = 1,
       .multiSelect = true});
  // A cancelled dialog gives an empty list, which chooseFiles ignores.
  chooseFiles(files);
}

void PackagerGUICtl::chooseFiles(const std::vector<std::string>& files) {
  // An empty choice leaves every field as it was.
  if (files.empty() || files[0].empty()) return;
  bBrowsed = true;
  chosenFiles_.clear();
  multiFolder_.clear();
  bool valid = false;
  std::string folder;
  if (files.size() == 1) {
    // One file: the box shows its full path, and the package is named after it. "/d/a.doc" gives
    // outputName "a.doc", which ComputeOutputPath turns into "a.doc.qlx".
    setText(textFile_, files[0]);
    valid = ValidateSelectedFiles();
    if (valid) outputName_ = GetFileNameFromPath(text(textFile_));
    folder = GetPathFromFilenameAndPath(files[0]);
  } else {
    // Several files are taken to share the first file's folder. The box shows their names joined
    // as "a.doc; b.pdf; ".
    multiFolder_ = GetPathFromFilenameAndPath(files[0]);
    std::string list;
    for (const std::string& file : files) {
      chosenFiles_.push_back(GetFileNameFromPath(file));
      list += chosenFiles_.back() + "; ";
    }
    setText(textFile_, list);
    valid = ValidateSelectedFiles();
    if (valid) {
      // A cancelled prompt gives an empty name, so no output path is computed.
      std::optional<std::string> name = ui::uiServices()->inputBox(
          {.title = kDesktopTitle, .prompt = "Please enter a filename for the output file."});
      // Only a name: the package goes to the folder the control decides.
      outputName_ = name ? GetFileNameFromPath(*name) : std::string();
    }
    folder = multiFolder_;
  }
  // The folder is remembered and the event fired only for a valid choice that has a package name.
  if (valid && !outputName_.empty()) {
    ComputeOutputPath();
    SetStickyBrowseDir(folder);
    fire("OnBrowseForFilesDir", folder);
  }
}

void PackagerGUICtl::browseSaveIn() {
  std::string start = GetStickySaveInDir();
  if (start.empty()) start = initialSaveDir_;
  std::optional<std::string> folder =
      ui::uiServices()->folderDialog({.title = "Browse for folder", .initialDir = start});
  // A cancelled dialog or an empty folder leaves the box alone.
  if (folder && !folder->empty()) chooseSaveInFolder(*folder);
}

void PackagerGUICtl::chooseSaveInFolder(const std::string& folder) {
  // With a package name, the box gets the folder joined with it by AddBackslash; without one, just
  // the folder.
  setText(textSaveIn_, outputName_.empty() ? folder : AddBackslash(folder) + outputName_);
  // The folder is recovered from the box again, so the sticky value holds a folder rather than the
  // package path.
  const std::string chosen = FolderOfSaveIn(text(textSaveIn_), DoesDirectoryExist);
  SetStickySaveInDir(chosen);
  fire("OnBrowseSavePackageDir", chosen);
}

void PackagerGUICtl::fileTextChanged() {
  // An emptied box was no longer filled by the dialog: typing works again.
  if (text(textFile_).empty()) bBrowsed = false;
  // Only real typing derives a name. Text from the dialog is guarded by bBrowsed, and programmatic
  // text by settingText_.
  if (!bBrowsed && !settingText_) {
    std::string name = TypedFileOutputName(text(textFile_));
    if (!name.empty()) {
      outputName_ = name;
      ComputeOutputPath();
    }
  }
  UpdateSecureButton();
}

bool PackagerGUICtl::ValidateSelectedFiles() {
  // With nothing chosen, the check fails without a message.
  if (chosenFiles_.empty() && text(textFile_).empty()) return false;
  const std::vector<std::string> supported = SupportedExtensions();
  std::string refused;
  // Several files are checked by name, and the first unsupported one stops the scan.
  bool several = !chosenFiles_.empty();
  if (!several) {
    if (!isSupported(supported, text(textFile_))) refused = text(textFile_);
  } else {
    for (const std::string& name : chosenFiles_) {
      if (!isSupported(supported, name)) {
        refused = name;
        break;
      }
    }
  }
  if (refused.empty()) return true;
  showMessage(std::string("Corvane Desktop does not support ") +
                  (several ? "one of the file types" : "the file type") +
                  " you selected. File name: [" + refused + "] Please only select supported files.",
              kDesktopTitle, ui::Icon::Critical);
  // A refused choice clears the list and both boxes.
  chosenFiles_.clear();
  setText(textFile_, "");
  setText(textSaveIn_, "");
  return false;
}

void PackagerGUICtl::ComputeOutputPath() {
  // Stored back with ".qlx", so a later run does not add the extension again.
  outputName_ = WithPackageExtension(outputName_);
  OutputPathInputs in;
  in.outputName = outputName_;
  // The current save-in text comes first. An existing folder "/out" in the box keeps the package
  // in that folder under the new name.
  in.saveInText = text(textSaveIn_);
  in.stickySaveIn = GetStickySaveInDir();
  // For one file, its own folder is used; for several, the first file's folder.
  in.chosenFolder = chosenFiles_.empty() ? GetPathFromFilenameAndPath(text(textFile_)) : multiFolder_;
  setText(textSaveIn_, cv::ComputeOutputPath(in, DoesDirectoryExist));
}

void PackagerGUICtl::UpdateSecureButton() {
  if (!commandSecureFiles_) return;
  const bool enabled = SecureButtonEnabled(text(textFile_), text(textSaveIn_));
  commandSecureFiles_->setEnabled(enabled);
  // The event fires on every call, even when the state has not changed.
  fire("OnSecureFilesButtonStateChange", enabled);
}

bool PackagerGUICtl::SecureFileButtonState() {
  return SecureFileButtonStateOf(text(textFile_), text(textSaveIn_));
}

// ---- options ----

void PackagerGUICtl::setPermissionsClicked() {
  // Turning permissions on clears Printing, and turning them off checks it.
  checkPrinting_->setChecked(!checkSetPermissions_->isChecked());
  updateDependentOptions();
}

// The read-for fields need both permissions and read-for checked, and each date box needs
// permissions and its own checkbox.
void PackagerGUICtl::updateDependentOptions() {
  const bool permissions = checkSetPermissions_->isChecked();
  textPassword_->setEnabled(checkPassword_->isChecked());
  for (QWidget* w : std::initializer_list<QWidget*>{checkAccessedOn_, checkPrinting_, checkReadFor_,
                                                     checkShreddedAfter_})
    w->setEnabled(permissions);
  const bool readFor = permissions && checkReadFor_->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{textReadForHours_, textReadForMins_,
                                                     labelHours_, labelMins_})
    w->setEnabled(readFor);
  dtAccessedOn_->setEnabled(permissions && checkAccessedOn_->isChecked());
  dtShreddedAfter_->setEnabled(permissions && checkShreddedAfter_->isChecked());
}

// Collects the raw state of every option, enabled or not; EngineValuesFor decides what counts.
PermissionChoices PackagerGUICtl::Choices() const {
  PermissionChoices c;
  c.password = checkPassword_->isChecked();
  c.passwordText = text(textPassword_);
  c.setPermissions = checkSetPermissions_->isChecked();
  c.printing = checkPrinting_->isChecked();
  c.accessedOn = checkAccessedOn_->isChecked();
  c.accessedOnValue = fromQt(dtAccessedOn_->dateTime());
  c.shreddedAfter = checkShreddedAfter_->isChecked();
  c.shreddedAfterValue = fromQt(dtShreddedAfter_->dateTime());
  c.readFor = checkReadFor_->isChecked();
  c.hoursText = text(textReadForHours_);
  c.minutesText = text(textReadForMins_);
  return c;
}

void PackagerGUICtl::ApplyPermissionsToEngine(Object& engine) {
  const EngineValues v = EngineValuesFor(Choices());
  // The shred date is written back, so the box shows the value that goes into the package.
  if (checkShreddedAfter_->isChecked()) dtShreddedAfter_->setDateTime(toQt(v.shredDate));
  engine.put("CRpassword", v.password);
  engine.put("CRcanPrint", v.canPrint);
  engine.put("CRactivateDate", v.activateDate);
  engine.put("CRshredDate", v.shredDate);
  engine.put("CRcanPrint", v.canPrint);
  engine.put("CRencryptOnly", v.encryptOnly);
  engine.put("CRreadFor", v.readFor);
}

// ---- securing ----

void PackagerGUICtl::SecureFiles() {
  ensureWidget();
  // A new engine is made for each run. Without one, nothing runs, no event fires and Success keeps
  // its value.
  engine_ = CreateObjectLogged("sealCOM.Packager");
  if (!engine_) return;
  bool ok = false;
  try {
    // The host's path wins over the save-in box.
    engine_->put("OutputFile", hostPackagedFile_.empty() ? text(textSaveIn_) : hostPackagedFile_);
    if (!ValidateSelectedFiles()) {
      // A refused file drops the engine and fires nothing; ValidateSelectedFiles has already told
      // the user.
      engine_ = nullptr;
      return;
    }
    ApplyPermissionsToEngine(*engine_);
    if (!chosenFiles_.empty()) {
      // Each name is joined to the shared folder of the multi-file choice.
      for (const std::string& name : chosenFiles_)
        engine_->call("AddFileToPackage", AddBackslash(multiFolder_) + name);
    } else {
      engine_->call("AddFileToPackage", text(textFile_));
    }
    WriteLog("CoBrandingEnabled:  Adding in the custom absorb, open, and url.");
    // Branding images and the URL are passed only when present.
    if (DoesFileExist(brandingFile("cvp_opn.bmp")))
      engine_->put("CustomBitmapOpen", brandingFile("cvp_opn.bmp"));
    if (DoesFileExist(brandingFile("cvp_abs.bmp")))
      engine_->put("CustomBitmapAbsorb", brandingFile("cvp_abs.bmp"));
    const std::string url = ReadFirstLine(brandingFile("cvp_url.txt"));
    if (!url.empty()) engine_->put("CustomBitmapSiteURL", url);
    if (ReceiverIDS) {
      const std::int32_t count = ReceiverIDS->get("Count").toInt32();
      // The recipient list is read 1-based, from GetAt 1 to GetAt Count.
      for (std::int32_t i = 1; i <= count; ++i)
        engine_->call("AddRecipientIDToPackage", ReceiverIDS->call("GetAt", i).toString());
    }
    // The wait cursor covers only the packaging call.
    BusyCursor busy;
    ok = engine_->call("Package").toBool();
  } catch (...) {
    capturePendingError();
    ReportError("PackagerGUICtl.SecureFiles");
    ok = false;
  }

  if (ok) {
    Success = true;
    // The engine's final OutputFile is reported, which may differ from the requested path.
    PackagedFile = engine_->get("OutputFile").toString();
    if (LaunchExplorerAfterPackage &&
        ui::uiServices()->messageBox({.title = "Corvane", .text = "View packaged files now?",
                                      .buttons = ui::Buttons::YesNo}) == ui::Answer::Yes)
      ui::uiServices()->shellOpen(GetPathFromFilenameAndPath(PackagedFile));
    if (ClearInputsAfterPackageSuccess) ClearInputs();
    finishRun(CloseAfterPackageSuccess);
  } else {
    // A failure to read the status is cleared, so it cannot replace the original error.
    try {
      if (engine_) WriteLog("Packager status: " + engine_->get("Status").toString());
    } catch (...) {
      clearPendingError();
    }
    Success = false;
    if (ClearInputsAfterPackageFailure) ClearInputs();
    finishRun(CloseAfterPackageFailure);
  }
}

// In both outcomes the run is marked done. OnCancel asks the host to close; OnSecureFiles reports
// without closing.
void PackagerGUICtl::finishRun(bool closeHost) {
  engine_ = nullptr;
  DonePackageForModeless = true;
  fire(closeHost ? "OnCancel" : "OnSecureFiles");
  ResetSelection();
}

void PackagerGUICtl::ClearInputs() {
  // Only the file box needs the guard; fileTextChanged reacts to that box alone.
  settingText_ = true;
  setText(textFile_, "");
  settingText_ = false;
  setText(textSaveIn_, "");
  PackagedFile.clear();
  hostPackagedFile_.clear();
  InputFile.clear();
}

void PackagerGUICtl::ResetSelection() {
  chosenFiles_.clear();
  // Recipients are emptied after every run, so they do not carry over into the next package. A
  // failure here is ignored.
  if (ReceiverIDS) {
    try {
      ReceiverIDS->call("RemoveAll");
    } catch (...) {
      clearPendingError();
    }
  }
  bBrowsed = false;
}

void PackagerGUICtl::CommandCancelClick() {
  // Marks the modeless run done, just as the end of a packaging run does.
  DonePackageForModeless = true;
  fire("OnCancel");
}

// ---- recipient IDs, profiles, help ----

void PackagerGUICtl::selectReceiverIDs() {
  // Does nothing when no recipient list exists.
  if (ReceiverIDS) ShowReceiverIDsForm(widget_.get(), ReceiverIDS);
}

void PackagerGUICtl::ProfileToControls(Object& profile) {
  ensureWidget();
  ProfileValues values;
  values.encryptOnly = profile.get("EncryptOnly").toBool();
  values.canPrint = profile.get("CanPrint").toBool();
  values.accessOn = profile.get("AccessOn").toDate();
  values.shreddedAfter = profile.get("ShreddedAfter").toDate();
  values.readForSeconds = profile.get("ReadForSeconds").toInt32();
  // The current choices are passed as the base that the profile's values are merged into.
  const PermissionChoices c = ProfileToChoices(values, Choices());
  checkSetPermissions_->setChecked(c.setPermissions);
  checkPrinting_->setChecked(c.printing);
  checkShreddedAfter_->setChecked(c.shreddedAfter);
  // A date goes into its box only when its option is on; otherwise the box keeps its value.
  if (c.shreddedAfter) dtShreddedAfter_->setDateTime(toQt(c.shreddedAfterValue));
  checkAccessedOn_->setChecked(c.accessedOn);
  if (c.accessedOn) dtAccessedOn_->setDateTime(toQt(c.accessedOnValue));
  checkReadFor_->setChecked(c.readFor);
  setText(textReadForHours_, c.hoursText);
  setText(textReadForMins_, c.minutesText);
  updateDependentOptions();
}

void PackagerGUICtl::ControlsToProfile(Object& profile) {
  ensureWidget();
  // The stored values are read first, so ChoicesToProfile has the existing profile as its base.
  ProfileValues values;
  values.encryptOnly = profile.get("EncryptOnly").toBool();
  values.canPrint = profile.get("CanPrint").toBool();
  values.accessOn = profile.get("AccessOn").toDate();
  values.shreddedAfter = profile.get("ShreddedAfter").toDate();
  values.readForSeconds = profile.get("ReadForSeconds").toInt32();
  const ProfileValues p = ChoicesToProfile(Choices(), values);
  profile.put("EncryptOnly", p.encryptOnly);
  profile.put("CanPrint", p.canPrint);
  profile.put("AccessOn", p.accessOn);
  profile.put("ShreddedAfter", p.shreddedAfter);
  profile.put("ReadForSeconds", p.readForSeconds);
}

void PackagerGUICtl::SavePermissionProfile() {
  // When profile management is off, the call does nothing and shows no message.
  if (!ProfileManagementEnabled) return;
  ensureWidget();
  const std::string name =
      ui::uiServices()->inputBox({.title = "Corvane", .prompt = "Enter Profile Name"}).value_or("");
  // A cancelled or empty name is reported as not saved.
  if (name.empty()) {
    showMessage("Profile not saved.", "Corvane");
    return;
  }
  bool saved = false;
  std::string reason = " The profile store could not be written.";
  if (PermissionsProfileManager) {
    try {
      Ref<Object> profile = PermissionsProfileManager->get("InUseProfile").toObject();
      profile->put("ProfileName", name);
      profile->put("ProfileInUse", true);
      ControlsToProfile(*profile);
      saved = PermissionsProfileManager->call("StoreInUseProfile", name, false).toBool();
      if (!saved) {
        // The full-store reason is given only when saving failed and 20 or more names exist;
        // otherwise the generic reason stays.
        Ref<Object> names = PermissionsProfileManager->call("ReturnProfileNames").toObject();
        if (names && names->get("Count").toInt32() >= 20)
          reason = " All 20 profiles are in use: delete one and save again.";
      }
    } catch (...) {
      // The error is only logged; the user still gets the not-saved message.
      capturePendingError();
      WriteLog("ERROR: PackagerGUICtl.SavePermissionProfile " + pendingError().description);
      clearPendingError();
    }
  }
  if (saved)
    showMessage("Profile: " + name + " saved.", "Corvane");
  else
    showMessage("Profile: " + name + " not saved." + reason, "Corvane", ui::Icon::Exclamation);
}

void PackagerGUICtl::ManagePermissionProfiles() {
  if (!ProfileManagementEnabled || !PermissionsProfileManager) return;
  try {
    // The management dialog may change the in-use profile, so it is loaded into the controls
    // again.
    PermissionsProfileManager->call("ManagementByGUI");
    Ref<Object> profile = PermissionsProfileManager->get("InUseProfile").toObject();
    if (profile) ProfileToControls(*profile);
  } catch (...) {
    capturePendingError();
    ReportError("PackagerGUICtl.ManagePermissionProfiles");
  }
}

void PackagerGUICtl::DisplayHelpUsing() {
  // Opens the help PDF from the application folder with the system's handler.
  ui::uiServices()->shellOpen(plat::applicationFolder() + "/docs/packager.pdf");
}

void PackagerGUICtl::DisplayHelpAbout() { ShowAboutForm(widget_.get()); }

}  // namespace cv
