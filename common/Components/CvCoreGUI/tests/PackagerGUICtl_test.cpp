// Widget tests of the packager control, offscreen: the control created by
// ProgID from the registered library and embedded through its control
// facet, with the real core objects (profiles, lists), the real registry
// helper over a registry store of the test's own, and the real
// "sealCOM.Packager", whose packages are read back with the package reader.
// The application folder is a scratch folder holding the product's
// supported-types list; the user's answers come from scripted UI services.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "common/Components/CvCoreGUI/CvSettings.h"
#include "platform/automation/Automation.h"
#include "platform/automation/tests/support/ComponentLibrary.h"
#include "platform/registry/tests/support/TempRegistry.h"
#include "platform/ui/ScriptedUiServices.h"
#include "platform/ui/qt/Control.h"
#include "platform/ui/qt/IconHandles.h"
#include "platform/ui/qt/tests/support/QtTestApp.h"
#include "tools/packreader/PackageReader.h"

namespace {

using automation::Ref;
using automation::Variant;
using plat::ui::ScriptedUiServices;
namespace fs = std::filesystem;

// Two recipient IDs in upper-case GUID form; the securing test expects the package to hold kIdA in
// lower case, and the receiver-IDs test expects both back exactly as written.
const std::string kIdA = "6F9619FF-8B86-D011-B42D-00CF4FC964FF";
const std::string kIdB = "0B48B470-4FC4-4003-A070-F699EF064735";

// Each test gets its own registry store and scripted UI services, installed through a scoped
// member for the fixture's lifetime. The test's own control sits in a host widget, and every event
// it raises is recorded as text.
class PackagerGUICtlTest : public ::testing::Test {
 protected:
  // Registers the four libraries into this test's registry by calling each one's
  // DllRegisterServer; a failed ASSERT ends SetUp and names the library. It then builds the
  // application and data folders and points CORVANE_APP_DIR at the application folder, overwriting
  // any earlier value.
  void SetUp() override {
    testsupport::qtTestApp();
    for (const char* library : {CORVANE_HXLREGHELP_COMPONENT, CORVANE_CVCORE_COMPONENT,
                                CORVANE_SEALCOM_COMPONENT, CORVANE_CVCOREGUI_COMPONENT})
      ASSERT_EQ(testsupport::callEntryPoint(library, "DllRegisterServer"), automation::S_OK) << library;
    app = registry.dir() + "/app";
    // data keeps a trailing '/', so file names are appended directly and event strings such as
    // "OnBrowseForFilesDir " + data compare against the folder with its separator.
    data = registry.dir() + "/data/";
    fs::create_directories(app);
    fs::create_directories(data);
    fs::copy_file(CORVANE_SUPPORTED_TYPES_CONF, app + "/supported-types.conf");
    setenv("CORVANE_APP_DIR", app.c_str(), 1);
    write(data + "report.txt", "The quarterly report.\n");
    write(data + "b.pdf", "%PDF-1.4 not really\n");
    // c.doc is 5000 bytes of 'c', so it is the one input whose content is more than a line.
    write(data + "c.doc", std::string(5000, 'c'));
  }
  void TearDown() override {
    // The sink is disconnected first because its handler writes into this fixture's events. The
    // control reference is released before the host widget that holds its embedded widget is
    // destroyed, and unused libraries are freed last.
    events_.disconnect();
    ctl = nullptr;
    host.reset();
    unsetenv("CORVANE_APP_DIR");
    automation::FreeUnusedLibraries();
  }

  // Binary and truncating, so the file holds exactly these bytes. The temporary stream is flushed
  // and closed at the end of the statement.
  static void write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }

  // The control in a host window, initialised as a host does.
  void makeControl(const std::function<void(automation::Object&)>& beforeInit = {}) {
    // The host widget is created before the control so the control's widget can be embedded in it.
    // ASSERT_NE in this void helper returns early if the control has no Qt facet.
    host = std::make_unique<QWidget>();
    ctl = automation::CreateObject("CvCoreGUI.PackagerGUICtl");
    plat::ui::Control* control = plat::ui::controlOf(ctl.get());
    ASSERT_NE(control, nullptr);
    control->widget(host.get());
    auto sink = automation::EventHandler::forSource(*ctl);
    // Formats each event as its name followed by each argument's text, separated by spaces, e.g.
    // "OnSecureFilesButtonStateChange True"; raised() matches these whole strings.
    sink->onAny([this](const automation::MemberInfo& e, std::span<Variant> args) {
      std::string line = e.name;
      for (Variant& a : args) line += " " + a.toString();
      events.push_back(line);
    });
    events_ = automation::connectEvents(*ctl, sink);
    // beforeInit runs with events already connected but before ControlInitialize, so a property
    // the host sets (such as PackagedFile) is in place when initialisation runs.
    if (beforeInit) beforeInit(*ctl);
    ctl->call("ControlInitialize");
    // Drops events raised during initialisation, so each test sees only those caused by its own
    // actions.
    events.clear();
  }

  template <class T = QWidget>
  T* child(const char* name) {
    // findChild searches all descendants by object name. A missing widget is recorded as a failure
    // naming it, not an assertion, so the test goes on.
    T* found = host->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  std::string boxText(const char* name) { return child<QLineEdit>(name)->text().toStdString(); }
  void type(const char* name, const std::string& text) {
    QLineEdit* box = child<QLineEdit>(name);
    // Clearing first and then typing key by key makes the control see the same text changes a
    // user's typing would.
    box->clear();
    QTest::keyClicks(box, QString::fromStdString(text));
  }
  void click(const char* name) { QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton); }
  bool enabled(const char* name) { return child(name)->isEnabled(); }
  bool checked(const char* name) { return child<QCheckBox>(name)->isChecked(); }
  void setChecked(const char* name, bool on) {
    // Clicks only when the state differs, so the box's click handling runs at most once.
    if (checked(name) != on) click(name);
  }
  bool raised(const std::string& event) {
    return std::find(events.begin(), events.end(), event) != events.end();
  }

  PackageReader readPackage(const std::string& path) {
    // Every package read by a test is verified before any entry or permission is examined.
    PackageReader reader = PackageReader::open(path);
    reader.verify();
    return reader;
  }
  static std::vector<std::string> documentNames(const PackageReader& reader) {
    // Keeps only entries tagged as main documents, in the reader's order; tests compare this
    // order.
    std::vector<std::string> names;
    for (const PackageEntry* entry : reader.entriesWithTag(pkg::kTagMainDocument))
      names.push_back(reader.entryName(*entry));
    return names;
  }

  // Read from the control's property on each call, never cached.
  Ref<automation::Object> manager() { return ctl->get("PermissionsProfileManager").toObject(); }

  // Declaration order matters: the registry store exists before anything else, and the UI services
  // are installed for the fixture's lifetime. Members are destroyed in reverse, so events_ goes
  // first and the registry store last.
  testsupport::TempRegistry registry;
  std::shared_ptr<ScriptedUiServices> ui = std::make_shared<ScriptedUiServices>();
  plat::ui::ScopedUiServices installed{ui};
  std::string app, data;
  std::unique_ptr<QWidget> host;
  Ref<automation::Object> ctl;
  std::vector<std::string> events;
  automation::Connection events_;
};

TEST_F(PackagerGUICtlTest, ChildrenCarryTheirCaptionsAndTheInitialState) {
  makeControl();
  // remove('&') strips the mnemonic marker, so only the visible caption is compared.
  EXPECT_EQ(child<QPushButton>("CommandSecureFiles")->text().remove('&'), "Secure File(s)");
  EXPECT_TRUE(child<QPushButton>("CommandSecureFiles")->isDefault());
  EXPECT_FALSE(enabled("CommandSecureFiles"));
  EXPECT_EQ(child<QCheckBox>("CheckSetPermissions")->text().remove('&'), "Protect content in-use");
  EXPECT_EQ(child<QCheckBox>("CheckSetPermissions")->toolTip(), "Permissions do not apply with Encrypt Only");
  EXPECT_EQ(child<QCheckBox>("CheckPassword")->toolTip(), "Applies to initial file reception only.");
  EXPECT_EQ(child<QLabel>("FileLabel")->buddy(), child("TextFile"));
  EXPECT_TRUE(child<QDateTimeEdit>("DTPickerAccessedOn")->calendarPopup());
  for (const char* name : {"CommandBrowse", "CommandBrowseSaveIn", "CommandSelectReceiverIDS",
                           "CommandCancel", "PictureLogo", "PicturePoweredBy", "WebBrowser1",
                           "TextPassword", "TextReadForHours", "TextReadForMins",
                           "DTPickerShreddedAfter", "CheckShreddedAfter", "CheckAccessedOn"})
    child(name);
  // Dependent options are off and disabled until their box is ticked.
  EXPECT_TRUE(checked("CheckSetPermissions"));
  // Options that depend on a box start disabled; ticking CheckReadFor enables its hours box.
  EXPECT_FALSE(enabled("TextPassword"));
  EXPECT_FALSE(enabled("TextReadForHours"));
  EXPECT_FALSE(enabled("DTPickerAccessedOn"));
  click("CheckReadFor");
  EXPECT_TRUE(enabled("TextReadForHours"));
  EXPECT_TRUE(ctl->get("ProfileManagementEnabled").toBool());
  EXPECT_TRUE(ctl->get("ReceiverIDS").toObject());
  // The access date cannot be set before today.
  EXPECT_EQ(child<QDateTimeEdit>("DTPickerAccessedOn")->minimumDate(), QDate::currentDate());
  // Initialisation shows no dialog or message.
  EXPECT_TRUE(ui->shown().empty());
}

TEST_F(PackagerGUICtlTest, ATypedPathGivesTheStickyFolderOrTheFilesOwnFolder) {
  makeControl();
  // With no sticky folder, the package goes beside the file: data + "report.txt" gives data +
  // "report.txt.qlx". A non-empty package path ending in .qlx enables Secure, and the state change
  // is raised.
  type("TextFile", data + "report.txt");
  EXPECT_EQ(boxText("TextSaveIn"), data + "report.txt.qlx");
  EXPECT_TRUE(enabled("CommandSecureFiles"));
  EXPECT_TRUE(raised("OnSecureFilesButtonStateChange True"));

  const std::string sticky = registry.dir() + "/out";
  fs::create_directories(sticky);
  cv::SetStickySaveInDir(sticky);
  child<QLineEdit>("TextSaveIn")->clear();
  type("TextFile", data + "report.txt");
  // Once a sticky folder is stored, the same typed file gives sticky + "/report.txt.qlx"; the
  // separator is added because the stored folder has none.
  EXPECT_EQ(boxText("TextSaveIn"), sticky + "/report.txt.qlx");
}

TEST_F(PackagerGUICtlTest, ADroppedFileIsAChosenFileAndTheFolderDialogMovesThePackage) {
  makeControl();
  QLineEdit* box = child<QLineEdit>("TextFile");
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(data + "report.txt"))});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box, &enter);
  // The drag must be accepted on enter, or the drop that follows would not reach the box.
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box, &drop);
  EXPECT_EQ(boxText("TextFile"), data + "report.txt");
  EXPECT_EQ(boxText("TextSaveIn"), data + "report.txt.qlx");
  // A dropped file counts as browsed: it raises OnBrowseForFilesDir with the file's folder and
  // sets bBrowsed.
  EXPECT_TRUE(raised("OnBrowseForFilesDir " + data));
  EXPECT_TRUE(ctl->get("bBrowsed").toBool());

  const std::string out = registry.dir() + "/out";
  fs::create_directories(out);
  // The scripted folder answer is consumed by the one "Browse for folder" dialog. The package name
  // is kept and moved to the new folder, and the folder is stored as sticky with a trailing '/'.
  ui->answerFolder(out);
  click("CommandBrowseSaveIn");
  ASSERT_EQ(ui->shown().size(), 1u);
  EXPECT_EQ(ui->shown()[0].title, "Browse for folder");
  EXPECT_EQ(boxText("TextSaveIn"), out + "/report.txt.qlx");
  EXPECT_TRUE(raised("OnBrowseSavePackageDir " + out + "/"));
  EXPECT_EQ(cv::GetStickySaveInDir(), out + "/");
}

TEST_F(PackagerGUICtlTest, APackagePathWithoutQlxKeepsSecureDisabled) {
  makeControl();
  child<QLineEdit>("TextFile")->setText(QString::fromStdString(data + "report.txt"));
  // setText with a bare folder: the package path lacks ".qlx", so Secure stays disabled.
  // SecureFileButtonState still returns true because it checks only that both boxes are filled.
  child<QLineEdit>("TextSaveIn")->setText(QString::fromStdString(data));
  EXPECT_FALSE(enabled("CommandSecureFiles"));
  EXPECT_TRUE(raised("OnSecureFilesButtonStateChange False"));
  EXPECT_TRUE(ctl->call("SecureFileButtonState").toBool()) << "the host's rule asks only for both";
}

TEST_F(PackagerGUICtlTest, ThreeChosenFilesAskForTheNameAndSecuringWritesOnePackage) {
  makeControl();
  // Scripted answers are consumed in order: the open-file dialog returns three files, then the
  // name prompt returns "Quarter".
  ui->answerOpenFile({data + "report.txt", data + "b.pdf", data + "c.doc"});
  ui->answerInput("Quarter");
  click("CommandBrowse");
  std::vector<ScriptedUiServices::Shown> shown = ui->shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].kind, ScriptedUiServices::Kind::OpenFile);
  // Filter groups follow the order of the product's supported-types list, and "All Files" always
  // comes last.
  EXPECT_EQ(shown[0].filter.rfind("MS Office Files (*.doc;*.xls;*.csv;*.ppt;*.pps;)|", 0), 0u)
      << "groups in the order of the product's list: " << shown[0].filter;
  EXPECT_NE(shown[0].filter.find("|Document Files (*.rtf;*.txt;*.pdf;"), std::string::npos);
  EXPECT_TRUE(shown[0].filter.ends_with("|All Files(*.*)|*.*"));
  EXPECT_EQ(shown[1].text, "Please enter a filename for the output file.");
  EXPECT_EQ(shown[1].title, "Corvane Desktop");
  // Several files are shown as bare names, each followed by "; ", including the last. The package
  // is named from the prompt answer plus ".qlx", in the files' folder.
  EXPECT_EQ(boxText("TextFile"), "report.txt; b.pdf; c.doc; ");
  EXPECT_EQ(boxText("TextSaveIn"), data + "Quarter.qlx");
  EXPECT_TRUE(raised("OnBrowseForFilesDir " + data));
  EXPECT_EQ(cv::GetStickyBrowseDir(), data);

  // One recipient is added before securing, and the package is expected to carry exactly that one.
  ctl->get("ReceiverIDS").toObject()->call("AddItem", kIdA);
  events.clear();
  click("CommandSecureFiles");
  EXPECT_TRUE(ctl->get("Success").toBool());
  EXPECT_EQ(ctl->get("PackagedFile").toString(), data + "Quarter.qlx");
  EXPECT_TRUE(ctl->get("DonePackageForModeless").toBool());
  EXPECT_TRUE(raised("OnSecureFiles"));
  EXPECT_FALSE(raised("OnCancel"));
  // A successful secure empties the recipient list for the next run.
  EXPECT_EQ(ctl->get("ReceiverIDS").toObject()->get("Count").toInt32(), 0) << "selection reset";

  PackageReader reader = readPackage(data + "Quarter.qlx");
  EXPECT_EQ(documentNames(reader), (std::vector<std::string>{"report.txt", "b.pdf", "c.doc"}));
  ASSERT_EQ(reader.recipients().size(), 1u);
  EXPECT_EQ(reader.recipients()[0], "6f9619ff-8b86-d011-b42d-00cf4fc964ff");
  EXPECT_FALSE(reader.flags().encryptOnly);
  EXPECT_TRUE(reader.permissions().readTimeUnlimited);
}

TEST_F(PackagerGUICtlTest, EncryptOnlyAndTheViewableForTimeReachThePackage) {
  makeControl();
  // Unticking protection means encrypt only: printing is ticked and disabled, and read-for is
  // disabled. The package is then written with the encryptOnly flag.
  click("CheckSetPermissions");
  EXPECT_FALSE(checked("CheckSetPermissions"));
  EXPECT_TRUE(checked("CheckPrinting")) << "unchecking protection checks printing";
  EXPECT_FALSE(enabled("CheckPrinting"));
  EXPECT_FALSE(enabled("CheckReadFor"));
  type("TextFile", data + "report.txt");
  click("CommandSecureFiles");
  ASSERT_TRUE(ctl->get("Success").toBool());
  EXPECT_TRUE(readPackage(data + "report.txt.qlx").flags().encryptOnly);

  click("CheckSetPermissions");
  EXPECT_FALSE(checked("CheckPrinting")) << "checking protection unchecks printing";
  click("CheckReadFor");
  type("TextReadForHours", "2");
  type("TextReadForMins", "5");
  type("TextFile", data + "c.doc");
  click("CommandSecureFiles");
  ASSERT_TRUE(ctl->get("Success").toBool());
  PackageReader reader = readPackage(data + "c.doc.qlx");
  EXPECT_FALSE(reader.flags().encryptOnly);
  // 2 h 5 min is 2 × 3600 + 5 × 60 = 7500 s. A set read time clears readTimeUnlimited, and
  // re-ticking protection has unticked printing.
  EXPECT_EQ(reader.permissions().readSeconds, 7500u);
  EXPECT_FALSE(reader.permissions().readTimeUnlimited);
  EXPECT_FALSE(reader.permissions().printAllowed);
}

TEST_F(PackagerGUICtlTest, APackagePathGivenByTheHostIsThePackageWritten) {
  const std::string fixed = registry.dir() + "/fixed.qlx";
  // A PackagedFile put before initialisation takes precedence over the package box. The box still
  // shows the derived path, but only the fixed path is written.
  makeControl([&](automation::Object& c) { c.put("PackagedFile", fixed); });
  type("TextFile", data + "report.txt");
  EXPECT_EQ(boxText("TextSaveIn"), data + "report.txt.qlx");
  click("CommandSecureFiles");
  EXPECT_TRUE(ctl->get("Success").toBool());
  EXPECT_EQ(ctl->get("PackagedFile").toString(), fixed);
  EXPECT_TRUE(fs::exists(fixed));
  EXPECT_FALSE(fs::exists(data + "report.txt.qlx"));
}

TEST_F(PackagerGUICtlTest, ASecondRunWritesItsOwnPackageNotTheFirstOnes) {
  makeControl();
  type("TextFile", data + "report.txt");
  click("CommandSecureFiles");
  EXPECT_EQ(ctl->get("PackagedFile").toString(), data + "report.txt.qlx");
  // The package box is emptied before the second file is typed, and each package must hold only
  // its own document, not one left from the earlier run.
  child<QLineEdit>("TextSaveIn")->clear();
  type("TextFile", data + "c.doc");
  click("CommandSecureFiles");
  EXPECT_EQ(ctl->get("PackagedFile").toString(), data + "c.doc.qlx");
  EXPECT_EQ(documentNames(readPackage(data + "report.txt.qlx")), std::vector<std::string>{"report.txt"});
  EXPECT_EQ(documentNames(readPackage(data + "c.doc.qlx")), std::vector<std::string>{"c.doc"});
}

TEST_F(PackagerGUICtlTest, AnUnsupportedTypeIsRefusedAndTheInputsEmptied) {
  makeControl();
  write(data + "movie.xyz", "x");
  ui->answerOpenFile({data + "movie.xyz"});
  click("CommandBrowse");
  std::vector<ScriptedUiServices::Shown> boxes = ui->messages();
  ASSERT_EQ(boxes.size(), 1u);
  // For a single file, the critical message quotes its full path. Both boxes are emptied, and no
  // folder event is raised.
  EXPECT_EQ(boxes[0].text, "Corvane Desktop does not support the file type you selected. File name: [" +
                               data + "movie.xyz] Please only select supported files.");
  EXPECT_EQ(boxes[0].title, "Corvane Desktop");
  EXPECT_EQ(boxes[0].icon, plat::ui::Icon::Critical);
  EXPECT_EQ(boxText("TextFile"), "");
  EXPECT_EQ(boxText("TextSaveIn"), "");
  EXPECT_FALSE(raised("OnBrowseForFilesDir " + data));

  ui->clear();
  ui->answerOpenFile({data + "report.txt", data + "movie.xyz"});
  click("CommandBrowse");
  ASSERT_EQ(ui->messages().size(), 1u);
  // When one of several files is unsupported, the message quotes only that file's bare name.
  EXPECT_EQ(ui->messages()[0].text,
            "Corvane Desktop does not support one of the file types you selected. File name: "
            "[movie.xyz] Please only select supported files.");
  EXPECT_EQ(boxText("TextFile"), "");

  // Typed and secured: refused the same way, nothing written.
  ui->clear();
  // A typed unsupported file is refused when Secure is clicked, with the same single message; no
  // package is written and the file box is emptied.
  type("TextFile", data + "movie.xyz");
  click("CommandSecureFiles");
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_FALSE(fs::exists(data + "movie.xyz.qlx"));
  EXPECT_EQ(boxText("TextFile"), "");
}

TEST_F(PackagerGUICtlTest, AProfileIsSavedAndLoadedBackIntoTheControls) {
  makeControl();
  click("CheckReadFor");
  type("TextReadForHours", "1");
  type("TextReadForMins", "30");
  click("CheckPrinting");
  ui->answerInput("Audit");
  // The prompt's answer becomes the profile name, and success is reported in one message.
  ctl->call("SavePermissionProfile");
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_EQ(ui->messages()[0].text, "Profile: Audit saved.");

  // Another control starts from the stored default-less registry; load the
  // profile by name and initialise again.
  click("CheckReadFor");
  click("CheckPrinting");
  type("TextReadForHours", "");
  // Loading by name sets the manager's in-use profile; ReInitialize then pushes it back into the
  // controls that were just changed.
  manager()->call("LoadProfileByName", "Audit");
  ctl->call("ReInitialize");
  EXPECT_TRUE(checked("CheckReadFor"));
  EXPECT_TRUE(enabled("TextReadForHours"));
  EXPECT_EQ(boxText("TextReadForHours"), "1");
  EXPECT_EQ(boxText("TextReadForMins"), "30");
  EXPECT_TRUE(checked("CheckPrinting"));

  Ref<automation::Object> profile = manager()->get("InUseProfile").toObject();
  // 1 h 30 min is 3600 + 30 × 60 = 5400 s, stored as ReadForSeconds.
  EXPECT_EQ(profile->get("ReadForSeconds").toInt32(), 5400);
  EXPECT_EQ(profile->get("ProfileName").toString(), "Audit");

  // A cancelled prompt (no answer) saves nothing and reports "Profile not saved."
  ui->answerInput(std::nullopt);
  ctl->call("SavePermissionProfile");
  EXPECT_EQ(ui->messages().back().text, "Profile not saved.");
}

TEST_F(PackagerGUICtlTest, AProfileThatFindsNoFreeSlotIsReportedAsNotSaved) {
  makeControl();
  Ref<automation::Object> profile = manager()->get("InUseProfile").toObject();
  // Fills all 20 profile slots, P1 to P20, through the manager. Each store must succeed, so any
  // failure names the slot.
  for (int i = 1; i <= 20; ++i) {
    const std::string name = "P" + std::to_string(i);
    profile->put("ProfileName", name);
    profile->put("ProfileInUse", true);
    ASSERT_TRUE(manager()->call("StoreInUseProfile", name, false).toBool()) << name;
  }
  ui->answerInput("One too many");
  ctl->call("SavePermissionProfile");
  ASSERT_EQ(ui->messages().size(), 1u);
  // A 21st new name is refused with an exclamation box, and the count of stored names stays at 20.
  EXPECT_EQ(ui->messages()[0].text,
            "Profile: One too many not saved. All 20 profiles are in use: delete one and save again.");
  EXPECT_EQ(ui->messages()[0].icon, plat::ui::Icon::Exclamation);
  EXPECT_EQ(manager()->call("ReturnProfileNames").toObject()->get("Count").toInt32(), 20);

  // An existing name reuses its own slot, so saving succeeds even when every slot is full.
  ui->answerInput("P3");
  ctl->call("SavePermissionProfile");
  EXPECT_EQ(ui->messages().back().text, "Profile: P3 saved.") << "an existing name keeps its slot";
}

TEST_F(PackagerGUICtlTest, CancelAsksTheHostToClose) {
  makeControl();
  click("CommandCancel");
  // makeControl cleared the events, so exactly one OnCancel must be raised; the control is then
  // marked done for a modeless host.
  EXPECT_EQ(events, std::vector<std::string>{"OnCancel"});
  EXPECT_TRUE(ctl->get("DonePackageForModeless").toBool());
}

TEST_F(PackagerGUICtlTest, AcceptedRecipientIdsGoToTheControlsList) {
  makeControl();
  // The host is shown before the modal Receiver IDs form is opened from it.
  host->show();
  bool seen = false;
  testsupport::whenModalShown([&](QWidget* form) {
    seen = true;
    EXPECT_EQ(form->windowTitle(), "Receiver IDs");
    form->findChild<QPlainTextEdit*>("TextIDS")->setPlainText(
        QString::fromStdString("  " + kIdA + "  office\n" + kIdB + "\nnot an id\n"));
    QTest::mouseClick(form->findChild<QPushButton*>("CommandAccept"), Qt::LeftButton);
  });
  click("CommandSelectReceiverIDS");
  ASSERT_TRUE(seen);
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_EQ(ui->messages()[0].text, "2 Recipient IDS found.");
  EXPECT_EQ(ui->messages()[0].title, "Receiver IDs");
  Ref<automation::Object> list = ctl->get("ReceiverIDS").toObject();
  ASSERT_EQ(list->get("Count").toInt32(), 2);
  // GetAt is 1-based here: item 1 is kIdA and item 2 is kIdB.
  EXPECT_EQ(list->call("GetAt", 1).toString(), kIdA);
  EXPECT_EQ(list->call("GetAt", 2).toString(), kIdB);
}

TEST_F(PackagerGUICtlTest, BrandingGivesTitleIconAndLogo) {
  fs::create_directories(app + "/branding");
  // Only the first line of cvp_tbt.txt becomes the title text.
  write(app + "/branding/cvp_tbt.txt", "Acme Secure\nsecond line\n");
  QImage image(32, 32, QImage::Format_RGB32);
  image.fill(Qt::darkBlue);
  ASSERT_TRUE(image.save(QString::fromStdString(app + "/branding/cvp_pkg.bmp"), "BMP"));
  // The .ico file holds PNG data. The test expects it to yield a valid icon whose handle is
  // non-zero.
  ASSERT_TRUE(image.save(QString::fromStdString(app + "/branding/cvp_pkg.ico"), "PNG"));
  makeControl();
  EXPECT_EQ(ctl->get("TitleBarText").toString(), "Acme Secure");
  const std::int32_t handle = ctl->get("TitleBarIconResource").toInt32();
  EXPECT_NE(handle, 0);
  EXPECT_FALSE(plat::ui::iconForHandle(handle).isNull());
  EXPECT_FALSE(child<QLabel>("PictureLogo")->pixmap().isNull());
  EXPECT_TRUE(child("PicturePoweredBy")->isVisibleTo(host.get()));

  // Help opens docs/packager.pdf under the application folder through the shell, not a dialog.
  ctl->call("DisplayHelpUsing");
  ASSERT_EQ(ui->shown().size(), 1u);
  EXPECT_EQ(ui->shown()[0].kind, ScriptedUiServices::Kind::ShellOpen);
  EXPECT_EQ(ui->shown()[0].detail, app + "/docs/packager.pdf");

  // The sink is disconnected before the control is released. Once the control is gone, its icon
  // handle no longer resolves.
  events_.disconnect();
  ctl = nullptr;
  EXPECT_TRUE(plat::ui::iconForHandle(handle).isNull()) << "the icon goes with the control";
}

TEST_F(PackagerGUICtlTest, WithoutBrandingTheLogoIsHiddenAndNoIconIsGiven) {
  makeControl();
  // With no branding folder the title text is empty, the icon handle is 0, and the powered-by
  // picture and browser stay hidden.
  EXPECT_EQ(ctl->get("TitleBarText").toString(), "");
  EXPECT_EQ(ctl->get("TitleBarIconResource").toInt32(), 0);
  EXPECT_FALSE(child("PicturePoweredBy")->isVisibleTo(host.get()));
  EXPECT_FALSE(child("WebBrowser1")->isVisibleTo(host.get()));
}

}  // namespace
