// Widget tests of the about box, offscreen: the control created by ProgID
// from the registered library and embedded through its control facet, and
// the about form; the packager's version comes from the real registry
// helper over a registry store of the test's own; no sibling product is
// registered.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "common/Components/CvCoreGUI/frmPackagerGUIAbout.h"
#include "platform/automation/Automation.h"
#include "platform/automation/tests/support/ComponentLibrary.h"
#include "platform/registry/RegKey.h"
#include "platform/registry/tests/support/TempRegistry.h"
#include "platform/ui/ScriptedUiServices.h"
#include "platform/ui/qt/Control.h"
#include "platform/ui/qt/tests/support/QtTestApp.h"

namespace {

using automation::Ref;

// Each test registers the registry helper and the control library afresh. TearDown unloads what is
// no longer used, so later tests start from the same state.
class CvAboutBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::qtTestApp();
    ASSERT_EQ(testsupport::callEntryPoint(CORVANE_HXLREGHELP_COMPONENT, "DllRegisterServer"),
              automation::S_OK);
    ASSERT_EQ(testsupport::callEntryPoint(CORVANE_CVCOREGUI_COMPONENT, "DllRegisterServer"),
              automation::S_OK);
  }
  void TearDown() override { automation::FreeUnusedLibraries(); }

  // Tests that skip this run as if the packager were not installed.
  void storeVersion(const std::string& text) {
    plat::RegKey key;
    ASSERT_EQ(key.create(plat::HKEY_LOCAL_MACHINE, "SOFTWARE\\Corvane\\Corvane Packager\\Version"),
              plat::ERROR_SUCCESS);
    ASSERT_EQ(key.setString("Version", text), plat::ERROR_SUCCESS);
  }

  // A missing child is reported under its name but still returns null, so callers must check it.
  template <class T = QWidget>
  static T* child(QWidget* root, const char* name) {
    T* found = root->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  static QString labelText(QWidget* root, const char* name) {
    QLabel* label = child<QLabel>(root, name);
    return label ? label->text() : QString();
  }
  static bool enabled(QWidget* root, const char* name) {
    QWidget* w = child(root, name);
    return w && w->isEnabled();
  }

  // The test's own registry store is built first, and the scripted UI services stay installed for
  // the whole test. Message boxes are recorded in ui instead of being shown.
  testsupport::TempRegistry registry;
  std::shared_ptr<plat::ui::ScriptedUiServices> ui =
      std::make_shared<plat::ui::ScriptedUiServices>();
  plat::ui::ScopedUiServices installed{ui};
};

// The inner block ends the control's life, so the checks after it see the widget gone and the
// library unloadable.
TEST_F(CvAboutBoxTest, HostEmbedsTheControlAndOnlyThePackagerIsInstalled) {
  storeVersion("32.44.0001");
  QWidget host;
  {
    Ref<automation::Object> box = automation::CreateObject("CvCoreGUI.CvAboutBox");
    plat::ui::Control* control = plat::ui::controlOf(box.get());
    ASSERT_NE(control, nullptr);
    QWidget* widget = control->widget(&host);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->parentWidget(), &host);
    // Asking for the widget again must return the same widget, not a second one.
    EXPECT_EQ(control->widget(&host), widget) << "one widget per control";
    EXPECT_TRUE(box->call("ControlInitialize").toBool());

    EXPECT_TRUE(enabled(&host, "FramePackager"));
    EXPECT_TRUE(enabled(&host, "LabelPackagerVersion"));
    EXPECT_EQ(labelText(&host, "LabelPackagerVersion"), "3.2.4.4");
    EXPECT_FALSE(enabled(&host, "FramePublisher"));
    EXPECT_FALSE(enabled(&host, "FrameReceiver"));
    EXPECT_EQ(labelText(&host, "LabelReceiverVersion"), "n/a");
    EXPECT_FALSE(labelText(&host, "LabelCopyRight").isEmpty());
    // The publisher and receiver frames are disabled quietly; no message box is recorded for them.
    EXPECT_TRUE(ui->shown().empty()) << "absent siblings show no box";
  }
  EXPECT_EQ(host.findChild<QWidget*>("FramePackager"), nullptr)
      << "the widget goes with its control";
  // Two libraries unload here: the control's and the registry helper's.
  EXPECT_EQ(automation::FreeUnusedLibraries(), 2) << "the control and the helper unload";
}

TEST_F(CvAboutBoxTest, AboutFormShowsAndHidesTheBuildOnDoubleClick) {
  storeVersion("32.44.0001");
  cv::frmPackagerGUIAbout form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(form.windowTitle(), "About Corvane Software");
  EXPECT_EQ(form.commandClose()->text().remove('&'), "Close");
  EXPECT_TRUE(form.commandClose()->isDefault());

  EXPECT_TRUE(enabled(&form, "FramePackager"));
  EXPECT_FALSE(enabled(&form, "FramePublisher"));
  EXPECT_FALSE(enabled(&form, "FrameReceiver"));

  QLabel* version = child<QLabel>(&form, "LabelPackagerVersion");
  QLabel* build = child<QLabel>(&form, "LabelPackagerBuild");
  ASSERT_TRUE(version && build);
  EXPECT_EQ(version->text(), "3.2.4.4");
  EXPECT_FALSE(build->isVisible());
  // A double-click on the version label toggles the build label, which shows the stored text's
  // last field as "(0001)".
  QTest::mouseDClick(version, Qt::LeftButton);
  EXPECT_TRUE(build->isVisible());
  EXPECT_EQ(build->text(), "(0001)");
  QTest::mouseDClick(version, Qt::LeftButton);
  EXPECT_FALSE(build->isVisible());

  QTest::mouseClick(form.commandClose(), Qt::LeftButton);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_TRUE(ui->shown().empty());
}

// No version is stored here, so the label reads "n/a" and a double-click does not reveal a build.
TEST_F(CvAboutBoxTest, WithoutAnInstalledPackagerItsFrameIsDisabledAndShowsNoBuild) {
  cv::frmPackagerGUIAbout form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_FALSE(enabled(&form, "FramePackager"));
  EXPECT_EQ(labelText(&form, "LabelPackagerVersion"), "n/a");
  QLabel* version = child<QLabel>(&form, "LabelPackagerVersion");
  ASSERT_TRUE(version);
  QTest::mouseDClick(version, Qt::LeftButton);
  EXPECT_FALSE(child<QLabel>(&form, "LabelPackagerBuild")->isVisible());
}

// With the helper unregistered, constructing the form is enough to raise exactly one critical box;
// the form is never shown.
TEST_F(CvAboutBoxTest, AMissingRegistryHelperIsShownAndDisablesThePackager) {
  storeVersion("32.44.0001");
  ASSERT_EQ(testsupport::callEntryPoint(CORVANE_HXLREGHELP_COMPONENT, "DllUnregisterServer"),
            automation::S_OK);
  cv::frmPackagerGUIAbout form;
  EXPECT_FALSE(enabled(&form, "FramePackager"));
  std::vector<plat::ui::ScriptedUiServices::Shown> boxes = ui->messages();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Critical Error!  Could not initialize HxlRegHelp.ZozeRegHelp.");
}

}  // namespace
