// Widget tests of the main window, offscreen: the real packager control
// created by ProgID from the build's registered components, a registry
// store and an application folder of the test's own, scripted UI services.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <mutex>
#include <vector>

#include "desktop/WindowRoutines.h"
#include "desktop/frmMain.h"
#include "desktop/tests/support/DesktopTestSupport.h"
#include "platform/DebugOutput.h"
#include "platform/registry/tests/support/TempRegistry.h"
#include "platform/ui/ScriptedUiServices.h"
#include "platform/ui/qt/tests/support/QtTestApp.h"

namespace {

using automation::Variant;
using desktop::frmMain;

// Each test gets a scratch application folder, a registry store of its own and scripted UI
// services. Members are built in declaration order before SetUp, so ui exists when installed puts
// it in place, and installed stays in place until the fixture is destroyed.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shared Qt application has to exist before any window is built.
    testsupport::qtTestApp();
    // The program, its settings and its runtime files are pointed at the scratch folder. The
    // runtime folder is created before XDG_RUNTIME_DIR names it.
    setenv("CORVANE_APP_DIR", app.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (app.path() + "/config").c_str(), 1);
    std::filesystem::create_directories(app.path() + "/runtime");
    setenv("XDG_RUNTIME_DIR", (app.path() + "/runtime").c_str(), 1);
    // The branding folder exists, empty, in every test. The icon test saves straight into it, and
    // QPixmap::save makes no folders.
    std::filesystem::create_directories(app.path() + "/branding");
    // The build's supported-types.conf is copied beside where CORVANE_APP_DIR now points.
    std::filesystem::copy_file(std::string(CORVANE_DESKTOP_APP_DIR) + "/supported-types.conf",
                               app.path() + "/supported-types.conf");
    // Every debug line is kept under the mutex for logged() and for the failure dump. The hook
    // this replaces is put back in TearDown.
    previousHook = plat::setDebugHook([this](const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex);
      lines.push_back(line);
    });
  }
  void TearDown() override {
    // The collected debug output is printed only when the test has failed.
    if (HasFailure()) {
      std::lock_guard<std::mutex> lock(mutex);
      for (const std::string& line : lines) std::fprintf(stderr, "debug output: %s\n", line.c_str());
    }
    // The hook is put back before the fixture is destroyed, because the collecting lambda captures
    // this.
    plat::setDebugHook(std::move(previousHook));
    unsetenv("CORVANE_APP_DIR");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_RUNTIME_DIR");
    // This runs once the test's window is gone, asking the automation layer to unload libraries
    // nothing uses any more.
    automation::FreeUnusedLibraries();
  }

  // True when any kept line starts with prefix. rfind from position 0 can only match there, so
  // "Closing Dialog:" matches "Closing Dialog: main" but not a line that only contains it further
  // on.
  bool logged(const std::string& prefix) {
    std::lock_guard<std::mutex> lock(mutex);
    for (const std::string& line : lines) {
      if (line.rfind(prefix, 0) == 0) return true;
    }
    return false;
  }

  // This uses EXPECT, not ASSERT: a missing widget is recorded as a failure and null comes back.
  // Callers must check before use, as type() and text() do.
  template <class T = QWidget>
  static T* child(QWidget& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  static void type(QWidget& window, const char* name, const std::string& text) {
    if (auto* edit = child<QLineEdit>(window, name)) edit->setText(QString::fromStdString(text));
  }
  // Returns an empty QString when the edit is missing, after child has already recorded the
  // failure.
  static QString text(QWidget& window, const char* name) {
    auto* edit = child<QLineEdit>(window, name);
    return edit ? edit->text() : QString();
  }

  testsupport::ScratchDir app;
  testsupport::TempRegistry registry;
  std::shared_ptr<plat::ui::ScriptedUiServices> ui =
      std::make_shared<plat::ui::ScriptedUiServices>();
  // Installs ui as the UI services for the fixture's lifetime. It must be declared after ui, which
  // it reads while it is constructed.
  plat::ui::ScopedUiServices installed{ui};
  plat::DebugHook previousHook;
  std::mutex mutex;
  std::vector<std::string> lines;
};

// With the build's components registered and the packager control there.
class FrmMainTest : public MainWindowTest {
 protected:
  // A failed registration fails the test, but a build without the packager control skips it.
  // GTEST_SKIP in SetUp skips the test body too.
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(testsupport::registerBuildComponents());
    if (!testsupport::packagerControlAvailable()) {
      GTEST_SKIP() << desktop::kPackagerControlProgId << " cannot be created in this build";
    }
  }
};

TEST_F(FrmMainTest, LoadEmbedsTheControlAndSetsMenusAndOptions) {
  // Form_Load runs before show, as in every test here, so menus and options are checked as the
  // first display has them.
  frmMain window;
  window.Form_Load();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  ASSERT_NE(window.control(), nullptr);
  EXPECT_NE(window.centralWidget(), nullptr);
  EXPECT_NE(child(window, "TextFile"), nullptr) << "the control's widget fills the window";
  EXPECT_EQ(window.windowTitle().toStdString(), "Corvane Desktop Packager") << "no branding title";
  // Comparing cache keys checks that the window kept the very icon programIcon() returns.
  EXPECT_EQ(window.windowIcon().cacheKey(), desktop::programIcon().cacheKey())
      << "an icon id of 0 leaves the program's icon";

  // The menu table, in order.
  QList<QAction*> top = window.menuBar()->actions();
  // There must be exactly two top menus, File then Help, each holding its items in the listed
  // order.
  ASSERT_EQ(top.size(), 2);
  EXPECT_EQ(top[0]->objectName(), "mnuFile");
  EXPECT_EQ(top[1]->objectName(), "mnuHelp");
  QStringList fileItems, helpItems;
  for (QAction* a : top[0]->menu()->actions()) fileItems << a->objectName();
  for (QAction* a : top[1]->menu()->actions()) helpItems << a->objectName();
  EXPECT_EQ(fileItems, QStringList({"mnuSecureFiles", "mnuSavePermissionsProfile",
                                    "mnuManageProfiles", "mnuSelectPermissionsProfile",
                                    "mnuDeletePermissionsProfile"}));
  EXPECT_EQ(helpItems, QStringList({"mnuHelpUsingPackager", "mnuHelpAbout"}));
  EXPECT_EQ(window.menuItem("mnuHelpUsingPackager")->shortcut(), QKeySequence(Qt::Key_F1));
  EXPECT_EQ(window.menuItem("mnuSecureFiles")->text().remove('&'), "Secure File(s)");
  EXPECT_FALSE(window.menuItem("mnuSelectPermissionsProfile")->isEnabled());
  EXPECT_FALSE(window.menuItem("mnuDeletePermissionsProfile")->isEnabled());
  EXPECT_TRUE(window.menuItem("mnuManageProfiles")->isEnabled());
  EXPECT_TRUE(window.menuItem("mnuSavePermissionsProfile")->isEnabled());
  // Secure File(s) stays disabled until a file and a save path are typed in.
  EXPECT_FALSE(window.menuItem("mnuSecureFiles")->isEnabled()) << "nothing chosen yet";

  automation::Object& control = *window.control();
  // These are the options Form_Load sets: launch explorer and clear the inputs after a success,
  // and keep the inputs after a failure.
  EXPECT_TRUE(control.get("LaunchExplorerAfterPackage").toBool());
  EXPECT_TRUE(control.get("ClearInputsAfterPackageSuccess").toBool());
  EXPECT_FALSE(control.get("ClearInputsAfterPackageFailure").toBool());
  // A normal load shows no message box.
  EXPECT_TRUE(ui->messages().empty());
}

TEST_F(FrmMainTest, BrandingTitleReplacesTheCaptionOnlyWhenNotEmpty) {
  struct Case {
    const char* file;
    const char* caption;
  } cases[] = {{"Acme Secure Files\nsecond line\n", "Acme Secure Files"},
               {"\nAcme\n", "Corvane Desktop Packager"},
               {"", "Corvane Desktop Packager"}};
  // The first line of cvp_tbt.txt becomes the title. An empty first line, as in "\nAcme\n", or an
  // empty file keeps the default caption. Each case overwrites the same file and builds a fresh
  // window.
  for (const Case& c : cases) {
    testsupport::writeIn(app, "branding/cvp_tbt.txt", c.file);
    frmMain window;
    window.Form_Load();
    EXPECT_EQ(window.windowTitle().toStdString(), c.caption) << c.file;
  }
}

TEST_F(FrmMainTest, BrandingIconBecomesTheWindowIcon) {
  QPixmap green(16, 16);
  green.fill(Qt::green);
  // A 16-by-16 green icon is saved as the branding icon before the window loads.
  ASSERT_TRUE(green.save(QString::fromStdString(app.path() + "/branding/cvp_pkg.ico"), "ICO"));
  frmMain window;
  window.Form_Load();
  ASSERT_NE(window.control(), nullptr);
  // The control reports the resource id of the icon it loaded; 0 would mean no branding icon.
  std::int32_t id = window.control()->get("TitleBarIconResource").toInt32();
  EXPECT_NE(id, 0) << "the control loaded the branding icon";
  // The debug line must name both that id and the window's native handle from winId().
  EXPECT_TRUE(logged("Info: SetFormIconFromIconResource. HRESOURCE:" + std::to_string(id) +
                     " HWND:" + std::to_string(window.winId())));
  // The centre pixel proves that the window shows the branding icon, not the program's own.
  EXPECT_EQ(window.windowIcon().pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::green));
}

TEST_F(FrmMainTest, ProfileManagementOffDisablesBothMenusFromTheFirstDisplay) {
  frmMain window;
  // The callback gets the control during Form_Load. The menus must already reflect its setting
  // when the window first shows.
  window.Form_Load(
      [](automation::Object& control) { control.put("ProfileManagementEnabled", Variant(false)); });
  window.show();
  EXPECT_FALSE(window.menuItem("mnuManageProfiles")->isEnabled());
  EXPECT_FALSE(window.menuItem("mnuSavePermissionsProfile")->isEnabled());
  // The Help menu is not affected by the profile setting.
  EXPECT_TRUE(window.menuItem("mnuHelpAbout")->isEnabled());
}

TEST_F(FrmMainTest, SecureMenuItemMirrorsTheSecureButton) {
  frmMain window;
  window.Form_Load();
  window.show();
  QStringList events;
  // Connected after Form_Load, so only the events raised by typing are collected.
  QObject::connect(&window, &frmMain::controlEvent, [&](const QString& e) { events << e; });
  auto* button = child<QPushButton>(window, "CommandSecureFiles");
  ASSERT_NE(button, nullptr);

  std::string input = testsupport::writeIn(app, "docs/report.txt", "quarterly figures\n");
  type(window, "TextFile", input);
  // With an existing input file and a save path ending in ".qlx", the control's Secure button
  // enables. The menu item follows it through OnSecureFilesButtonStateChange.
  type(window, "TextSaveIn", app.path() + "/out/report.txt.qlx");
  EXPECT_TRUE(button->isEnabled());
  EXPECT_TRUE(window.menuItem("mnuSecureFiles")->isEnabled());
  EXPECT_TRUE(events.contains("OnSecureFilesButtonStateChange"));

  type(window, "TextSaveIn", app.path() + "/out/report.txt");  // no ".qlx"
  // Dropping the extension disables the button, and the menu item follows it again.
  EXPECT_FALSE(button->isEnabled());
  EXPECT_FALSE(window.menuItem("mnuSecureFiles")->isEnabled());
}

TEST_F(FrmMainTest, OnCancelClosesTheWindow) {
  frmMain window;
  window.Form_Load();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* cancel = child<QPushButton>(window, "CommandCancel");
  ASSERT_NE(cancel, nullptr);
  QTest::mouseClick(cancel, Qt::LeftButton);
  // QTRY_VERIFY keeps the event loop running until the window hides or the retry time runs out.
  QTRY_VERIFY(!window.isVisible());
  // The window logs its close.
  EXPECT_TRUE(logged("Closing Dialog:"));
}

TEST_F(FrmMainTest, AnOpenWindowIsRecordedAsTheRunningPackager) {
  // No record may exist before a window does, so a record left behind by another test fails here.
  EXPECT_FALSE(plat::RunningInstance::isRunning(desktop::kRunningInstanceName));
  frmMain window;
  window.Form_Load();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_TRUE(plat::RunningInstance::isRunning(desktop::kRunningInstanceName));
  // Closing removes the record at once, with no wait on the event loop.
  window.close();
  EXPECT_FALSE(plat::RunningInstance::isRunning(desktop::kRunningInstanceName));
}

TEST_F(FrmMainTest, FailedPackagingIsToldOnceWithTheReasonAndTheInputsStay) {
  frmMain window;
  window.Form_Load();
  window.show();
  std::string input = testsupport::writeIn(app, "docs/report.txt", "quarterly figures\n");
  // The package's folder does not exist: the build fails.
  std::string package = app.path() + "/no-such-folder/report.txt.qlx";
  type(window, "TextFile", input);
  type(window, "TextSaveIn", package);
  QStringList events;
  // Connected just before the trigger, so events holds only what the packaging run raised.
  QObject::connect(&window, &frmMain::controlEvent, [&](const QString& e) { events << e; });
  // Triggering the menu item must raise OnSecureFiles on the control.
  window.menuItem("mnuSecureFiles")->trigger();

  ASSERT_TRUE(events.contains("OnSecureFiles"));
  EXPECT_FALSE(window.control()->get("Success").toBool());
  EXPECT_FALSE(std::filesystem::exists(package));
  auto messages = ui->messages();
  // The failure must be told exactly once: in this title, with the phrase, the package's path and
  // a reason.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "Corvane Desktop");
  EXPECT_NE(messages[0].text.find("The package was not written"), std::string::npos);
  EXPECT_NE(messages[0].text.find(package), std::string::npos) << messages[0].text;
  EXPECT_NE(messages[0].text.find("Reason: "), std::string::npos) << messages[0].text;
  // The inputs stay because ClearInputsAfterPackageFailure is false after Form_Load, as the first
  // test checks.
  EXPECT_EQ(text(window, "TextFile").toStdString(), input) << "the inputs stay for correction";
  EXPECT_TRUE(window.isVisible());
}

// Nothing registered: the control cannot be created.
TEST_F(MainWindowTest, MissingControlStillOpensTheWindowAndSaysSoOnce) {
  // This test uses MainWindowTest, which registers nothing, so the ProgID cannot be created. The
  // window must still open, with a LabelControlMissing widget and the default title.
  frmMain window;
  window.Form_Load();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(window.control(), nullptr);
  EXPECT_NE(window.findChild<QWidget*>("LabelControlMissing"), nullptr);
  EXPECT_EQ(window.windowTitle().toStdString(), "Corvane Desktop Packager");
  auto messages = ui->messages();
  ASSERT_EQ(messages.size(), 1u);
  // The single message names the ProgID that could not be created.
  EXPECT_NE(messages[0].text.find(desktop::kPackagerControlProgId), std::string::npos);
  EXPECT_FALSE(window.menuItem("mnuSecureFiles")->isEnabled());
  // Neither Help item may add a message when there is no control.
  window.menuItem("mnuHelpAbout")->trigger();  // no control: nothing happens
  window.menuItem("mnuHelpUsingPackager")->trigger();
  EXPECT_EQ(ui->messages().size(), 1u);
  EXPECT_TRUE(window.isVisible());
}

}  // namespace
