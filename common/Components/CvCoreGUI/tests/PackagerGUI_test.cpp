// Widget tests of the packager dialog, offscreen: CvCoreGUI.PackagerGUI
// created by ProgID and run modal and modeless, its dialog hosting the
// packager control created by ProgID, packaging through the real COM
// packaging server, CvCore and the registry helper in a registry store of
// the test's own, the application folder (branding, settings) a scratch
// folder. The tests that need the packager control skip while
// "CvCoreGUI.PackagerGUICtl" cannot be created.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "common/Components/CvCoreGUI/frmPackagerGUI.h"
#include "platform/automation/Automation.h"
#include "platform/automation/tests/support/ComponentLibrary.h"
#include "platform/registry/Registry.h"
#include "platform/registry/tests/support/TempRegistry.h"
#include "platform/ui/ScriptedUiServices.h"
#include "platform/ui/qt/tests/support/QtTestApp.h"

namespace {

using automation::CreateObject;
using automation::Ref;
using Obj = Ref<automation::Object>;
namespace fs = std::filesystem;

// Runs |act| on the packager dialog once it shows, modal or not (checked
// every 10 ms for at most 5 s). |act| must end the dialog; one that is
// still open 20 s later is closed (a cancel) and the test fails, so that a
// dialog left open cannot hang the test.
void whenPackagerShown(std::function<void(QWidget*)> act, int triesLeft = 500) {
  QTimer::singleShot(10, [act = std::move(act), triesLeft]() mutable {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == "frmPackagerGUI" && w->isVisible()) {
        QPointer<QWidget> dialog(w);
        act(w);
        QTimer::singleShot(20000, [dialog] {
          if (dialog && dialog->isVisible()) {
            ADD_FAILURE() << "the packager dialog stayed open";
            dialog->close();
          }
        });
        return;
      }
    }
    if (triesLeft > 0) whenPackagerShown(std::move(act), triesLeft - 1);
  });
}

class PackagerGUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::qtTestApp();
    for (const char* library : {CORVANE_HXLREGHELP_COMPONENT, CORVANE_CVCORE_COMPONENT,
                                CORVANE_SEALCOM_COMPONENT, CORVANE_CVCOREGUI_COMPONENT}) {
      ASSERT_EQ(testsupport::callEntryPoint(library, "DllRegisterServer"), automation::S_OK);
    }
    appDir = registry.dir() + "/app";
    fs::create_directories(appDir + "/branding");
    fs::create_directories(registry.dir() + "/out");
    // The control accepts the file types of the product's list.
    fs::copy_file(CORVANE_SUPPORTED_TYPES_CONF, appDir + "/supported-types.conf");
    setenv("CORVANE_APP_DIR", appDir.c_str(), 1);
    input = registry.dir() + "/report.txt";
    std::ofstream(input) << "Quarterly figures\n";
    package = registry.dir() + "/out/report.qlx";
  }
  void TearDown() override {
    unsetenv("CORVANE_APP_DIR");
    automation::FreeUnusedLibraries();
  }

  static bool controlAvailable() {
    try {
      return bool(CreateObject("CvCoreGUI.PackagerGUICtl"));
    } catch (const std::exception&) {
      return false;
    }
  }

  Obj packagerGUI(bool modal) {
    Obj gui = CreateObject("CvCoreGUI.PackagerGUI");
    gui->put("DoModalFlag", modal);
    gui->put("InputFilename", input);
    gui->put("PackagedFilename", package);
    return gui;
  }

  template <class T = QWidget>
  static T* child(QWidget* root, const char* name) {
    T* found = root->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  static void click(QWidget* root, const char* button) {
    if (auto* b = child<QPushButton>(root, button)) QTest::mouseClick(b, Qt::LeftButton);
  }

  testsupport::TempRegistry registry;
  std::string appDir, input, package;
  std::shared_ptr<plat::ui::ScriptedUiServices> ui =
      std::make_shared<plat::ui::ScriptedUiServices>();
  plat::ui::ScopedUiServices installed{ui};
};

#define SKIP_WITHOUT_CONTROL()                                                        \
  if (!controlAvailable())                                                            \
  GTEST_SKIP() << "CvCoreGUI.PackagerGUICtl cannot be created (the packager control " \
                  "is not part of this build)"

// With both paths given, they are shown fixed (boxes and Browse buttons
// disabled), only the permissions editable; Secure writes the package,
// Cancel and closing the window leave nothing.
TEST_F(PackagerGUITest, RunPackagerWithFixedInputAndOutput) {
  SKIP_WITHOUT_CONTROL();
  enum class Act { Secure, Cancel, CloseWindow };
  const struct {
    bool modal;
    Act act;
  } cases[] = {{true, Act::Secure},  {false, Act::Secure},      {true, Act::Cancel},
               {false, Act::Cancel}, {false, Act::CloseWindow}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.modal ? "modal " : "modeless ") + std::to_string(int(c.act)));
    fs::remove(package);
    Obj gui = packagerGUI(c.modal);
    bool shown = false;
    whenPackagerShown([&](QWidget* dialog) {
      shown = true;
      EXPECT_EQ(dialog->isModal(), c.modal);
      EXPECT_EQ(dialog->windowTitle(), "Corvane Packager");
      auto* textFile = child<QLineEdit>(dialog, "TextFile");
      auto* textSaveIn = child<QLineEdit>(dialog, "TextSaveIn");
      if (textFile && textSaveIn) {
        EXPECT_EQ(textFile->text().toStdString(), input);
        EXPECT_EQ(textSaveIn->text().toStdString(), package);
        EXPECT_FALSE(textFile->isEnabled());
        EXPECT_FALSE(textSaveIn->isEnabled());
      }
      EXPECT_FALSE(child(dialog, "CommandBrowse")->isEnabled());
      EXPECT_FALSE(child(dialog, "CommandBrowseSaveIn")->isEnabled());
      EXPECT_TRUE(child(dialog, "CheckSetPermissions")->isEnabled());
      EXPECT_TRUE(child(dialog, "CommandSecureFiles")->isEnabled());
      switch (c.act) {
        case Act::Secure: click(dialog, "CommandSecureFiles"); break;
        case Act::Cancel: click(dialog, "CommandCancel"); break;
        case Act::CloseWindow: dialog->close(); break;
      }
    });
    EXPECT_FALSE(gui->call("RunPackager").toBool());
    EXPECT_TRUE(shown);
    const bool secured = c.act == Act::Secure;
    EXPECT_EQ(gui->get("Success").toBool(), secured);
    EXPECT_EQ(gui->get("PackagedFilename").toString(), secured ? package : "");
    EXPECT_EQ(fs::exists(package), secured);
    if (secured) {
      EXPECT_GT(fs::file_size(package), 0u);
    }
  }
  EXPECT_TRUE(ui->messages().empty()) << ui->messages()[0].text;
}

// The caption comes from the first line of "cvp_tbt.txt"; an empty first
// line keeps "Corvane Packager".
TEST_F(PackagerGUITest, TitleTextFileSetsTheCaptionUnlessItsFirstLineIsEmpty) {
  SKIP_WITHOUT_CONTROL();
  const struct {
    const char* file;
    const char* caption;
  } cases[] = {{"\nAcme Secure\n", "Corvane Packager"}, {"Acme Secure\n", "Acme Secure"}};
  for (const auto& c : cases) {
    std::ofstream(appDir + "/branding/cvp_tbt.txt") << c.file;
    Obj gui = packagerGUI(true);
    std::string caption;
    whenPackagerShown([&](QWidget* dialog) {
      caption = dialog->windowTitle().toStdString();
      click(dialog, "CommandCancel");
    });
    gui->call("RunPackager");
    EXPECT_EQ(caption, c.caption) << c.file;
  }
}

// The dialog tells its host of the control's events: the Secure button's
// state (also on its File menu) and the finished packaging.
TEST_F(PackagerGUITest, DialogPassesTheControlsEventsToItsHost) {
  SKIP_WITHOUT_CONTROL();
  cv::frmPackagerGUI dialog;
  int secured = 0, cancelled = 0;
  std::vector<bool> states;
  dialog.OnSecureFiles = [&] { ++secured; };
  dialog.OnCancel = [&] { ++cancelled; };
  dialog.OnSecureFilesButtonStateChange = [&](bool enabled) { states.push_back(enabled); };
  dialog.setHandover({.inputFile = input, .packageFile = package});
  dialog.Form_Load();
  dialog.show();
  ASSERT_FALSE(states.empty());
  EXPECT_TRUE(states.back());
  EXPECT_TRUE(child<QAction>(&dialog, "mnuSecureFiles")->isEnabled());

  child<QAction>(&dialog, "mnuSecureFiles")->trigger();
  EXPECT_EQ(secured, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_TRUE(dialog.done());
  EXPECT_TRUE(dialog.Success());
  EXPECT_EQ(dialog.packageFile(), package);
  EXPECT_FALSE(dialog.isVisible());
  dialog.close();
  EXPECT_EQ(cancelled, 0) << "a dialog that is done reports no cancel";
}

// Without its control the dialog still comes up, after the one error box,
// with its menus (the control's commands disabled), owned by ParentHWnd,
// and closing it ends RunPackager, modal or not.
TEST_F(PackagerGUITest, WithoutTheControlTheDialogComesUpAndClosesAsCancelled) {
  const plat::LONG rc = plat::RegDeleteTree(plat::HKEY_CLASSES_ROOT, "CvCoreGUI.PackagerGUICtl");
  ASSERT_TRUE(rc == plat::ERROR_SUCCESS || rc == plat::ERROR_FILE_NOT_FOUND) << rc;
  QWidget owner;
  owner.setObjectName("OwnerWindow");
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

  for (bool modal : {true, false}) {
    SCOPED_TRACE(modal ? "modal" : "modeless");
    ui->clear();
    Obj gui = packagerGUI(modal);
    gui->put("ParentHWnd", std::int32_t(owner.winId()));
    bool shown = false;
    whenPackagerShown([&](QWidget* dialog) {
      shown = true;
      EXPECT_EQ(dialog->parentWidget(), &owner);
      EXPECT_EQ(dialog->isModal(), modal);
      EXPECT_EQ(dialog->windowTitle(), "Corvane Packager");
      EXPECT_NE(dialog->findChild<QWidget*>("LabelNoControl"), nullptr);
      for (const char* name : {"mnuSecureFiles", "mnuSavePermissionsProfile", "mnuManageProfiles",
                               "mnuSelectPermissionsProfile", "mnuDeletePermissionsProfile",
                               "mnuHelpUsingPackager", "mnuHelpAbout"}) {
        if (auto* action = child<QAction>(dialog, name)) {
          EXPECT_FALSE(action->isEnabled()) << name;
        }
      }
      auto* help = child<QAction>(dialog, "mnuHelpUsingPackager");
      if (help) {
        EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
      }
      dialog->close();
    });
    EXPECT_FALSE(gui->call("RunPackager").toBool());
    EXPECT_TRUE(shown);
    EXPECT_FALSE(gui->get("Success").toBool());
    EXPECT_EQ(gui->get("PackagedFilename").toString(), "");
    std::vector<plat::ui::ScriptedUiServices::Shown> boxes = ui->messages();
    ASSERT_EQ(boxes.size(), 1u) << "one message per failure";
    EXPECT_EQ(boxes[0].text, "Critical Error!  Could not initialize CvCoreGUI.PackagerGUICtl.");
  }
  for (QWidget* w : QApplication::topLevelWidgets()) {
    EXPECT_NE(w->objectName(), "frmPackagerGUI") << "the dialog is gone after the run";
  }
}

}  // namespace
