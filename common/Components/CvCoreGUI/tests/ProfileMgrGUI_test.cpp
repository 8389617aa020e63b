// Widget tests of the profile manager, offscreen: profiles kept through the
// real CvCore.CvPermProfileMgr and registry helper in a registry store of
// the test's own; the form "Permission Profiles" driven directly and
// through CvPermProfileMgr.ManagementByGUI; messages answered by scripted
// UI services.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "common/Components/CvCoreGUI/frmProfileMgrGUI.h"
#include "platform/automation/Automation.h"
#include "platform/automation/tests/support/ComponentLibrary.h"
#include "platform/registry/tests/support/TempRegistry.h"
#include "platform/ui/ScriptedUiServices.h"
#include "platform/ui/qt/tests/support/QtTestApp.h"

namespace {

using automation::CreateObject;
using automation::Ref;
using Obj = Ref<automation::Object>;

// Each test registers the three component libraries and gets its own registry store, so saved
// profiles never carry over between tests. The scripted UI services record every message box for
// the test to read.
class ProfileMgrGUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An application object must exist before any widget is built.
    testsupport::qtTestApp();
    for (const char* library : {CORVANE_HXLREGHELP_COMPONENT, CORVANE_CVCORE_COMPONENT,
                                CORVANE_CVCOREGUI_COMPONENT}) {
      // A fatal failure here skips the test body, so no test runs against unregistered components.
      ASSERT_EQ(testsupport::callEntryPoint(library, "DllRegisterServer"), automation::S_OK);
    }
  }
  // Lets the component libraries loaded by the test unload before the next test.
  void TearDown() override { automation::FreeUnusedLibraries(); }

  // Each call makes a new manager over the same store. A "fresh" manager therefore sees profiles
  // another manager saved, but starts from its own in-use profile.
  static Obj manager() { return CreateObject("CvCore.CvPermProfileMgr"); }

  // Stores a profile as the packager control's "Save Permissions Profile" does.
  static void save(const Obj& mgr, const std::string& name, bool asDefault = false) {
    // The in-use profile object is edited in place, so fields not set here keep what it already
    // held. asDefault also records the name as the default.
    Obj p = mgr->get("InUseProfile").toObject();
    p->put("ProfileName", name);
    p->put("ProfileInUse", true);
    p->put("CanPrint", true);
    ASSERT_TRUE(mgr->call("StoreInUseProfile", name, asDefault).toBool());
  }
  static std::string inUseName(const Obj& mgr) {
    return mgr->get("InUseProfile").toObject()->get("ProfileName").toString();
  }
  static std::string defaultName(const Obj& mgr) {
    Obj def = mgr->get("DefaultProfile").toObject();
    return def ? def->get("ProfileName").toString() : "<none>";
  }

  static std::vector<std::string> listed(QWidget* form) {
    std::vector<std::string> names;
    auto* list = form->findChild<QListWidget*>("ListProfiles");
    // Names come in display order. A missing list gives an empty vector instead of a crash.
    for (int i = 0; list && i < list->count(); ++i) names.push_back(list->item(i)->text().toStdString());
    return names;
  }
  static std::string label(QWidget* form, const char* name) {
    auto* l = form->findChild<QLabel*>(name);
    // A missing label yields "<no name>", so the comparison fails and names the widget.
    return l ? l->text().toStdString() : "<no " + std::string(name) + ">";
  }
  static void select(QWidget* form, const std::string& name) {
    auto* list = form->findChild<QListWidget*>("ListProfiles");
    ASSERT_NE(list, nullptr);
    auto found = list->findItems(QString::fromStdString(name), Qt::MatchExactly);
    // Exactly one exact match is required; a duplicate or missing name stops the test here.
    ASSERT_EQ(found.size(), 1) << name;
    list->setCurrentItem(found[0]);
  }
  static void click(QWidget* form, const char* button) {
    auto* b = form->findChild<QPushButton*>(button);
    ASSERT_NE(b, nullptr) << button;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // Lets posted events (the form's own close) run.
  static void settle() {
    // Runs the event loop a fixed five times instead of waiting on a condition, so events posted
    // during an earlier pass are still delivered.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  std::vector<std::string> messageTexts() const {
    std::vector<std::string> texts;
    // Only the texts are kept, in the order the boxes were shown.
    for (const auto& m : ui->messages()) texts.push_back(m.text);
    return texts;
  }

  testsupport::TempRegistry registry;
  std::shared_ptr<plat::ui::ScriptedUiServices> ui =
      std::make_shared<plat::ui::ScriptedUiServices>();
  // Installs ui for the fixture's lifetime, so boxes raised by the form and by the components land
  // in its record.
  plat::ui::ScopedUiServices installed{ui};
};

// With an empty store, every button answers with a message and leaves the form open.
TEST_F(ProfileMgrGUITest, WithNoProfilesEveryButtonSaysWhatWasNotDone) {
  Obj mgr = manager();
  cv::frmProfileMgrGUI form;
  form.setPermProfileEngine(mgr);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(form.windowTitle(), "Permission Profiles");
  EXPECT_TRUE(listed(&form).empty());
  EXPECT_EQ(label(&form, "Label1"), "Current Profile:");
  EXPECT_EQ(label(&form, "Label2"), "Default Profile:");
  EXPECT_EQ(label(&form, "LabelDefault"), "");

  const struct {
    const char* button;
    const char* message;
  } cases[] = {{"CommandSetCurrent", "No profile selected."},
               {"CommandSetDefault", "Default profile not set."},
               {"CommandDeleteProfile", "No profile deleted."}};
  for (const auto& c : cases) {
    // Clearing per case makes each comparison see only that button's message.
    ui->clear();
    click(&form, c.button);
    settle();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{c.message}) << c.button;
    EXPECT_TRUE(form.isVisible()) << c.button << " keeps the form open";
  }
}

TEST_F(ProfileMgrGUITest, SelectMakesTheProfileCurrentAndClosesTheForm) {
  Obj mgr = manager();
  save(mgr, "Audit");
  save(mgr, "Legal");
  Obj fresh = manager();  // starts with an empty in-use profile: no default
  cv::frmProfileMgrGUI form;
  form.setPermProfileEngine(fresh);
  form.show();
  EXPECT_EQ(listed(&form), (std::vector<std::string>{"Audit", "Legal"}));
  EXPECT_EQ(label(&form, "LabelCurrent"), "");

  select(&form, "Legal");
  click(&form, "CommandSetCurrent");
  // The label changes at the click itself; the form only disappears after settle runs the posted
  // events.
  EXPECT_EQ(label(&form, "LabelCurrent"), "Legal");
  settle();
  EXPECT_FALSE(form.isVisible()) << "Select closes the manager";
  EXPECT_EQ(messageTexts(), std::vector<std::string>{"Current profile set to: Legal"});
  // Select's box has the title "Corvane", whatever CvAppTitle answers.
  EXPECT_EQ(ui->messages()[0].title, "Corvane");
  EXPECT_EQ(inUseName(fresh), "Legal");
  // Select sets only the in-use profile and never a default.
  EXPECT_EQ(defaultName(fresh), "<none>");
}

TEST_F(ProfileMgrGUITest, DeleteKeepsTheFormOpenWithTheRefreshedList) {
  Obj mgr = manager();
  save(mgr, "Audit");
  save(mgr, "Legal");
  save(mgr, "Tax");
  cv::frmProfileMgrGUI form;
  form.setPermProfileEngine(mgr);
  form.show();
  select(&form, "Legal");
  click(&form, "CommandDeleteProfile");
  settle();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(messageTexts(), std::vector<std::string>{"Profile: Legal deleted."});
  EXPECT_EQ(listed(&form), (std::vector<std::string>{"Audit", "Tax"}));
  // A new manager reads the store itself, so it confirms the deletion reached the store and not
  // only the list.
  Obj names = manager()->call("ReturnProfileNames").toObject();
  EXPECT_EQ(names->get("Count").toInt32(), 2);
}

TEST_F(ProfileMgrGUITest, SetDefaultMakesTheProfileDefaultAndCurrentAndCloses) {
  Obj mgr = manager();
  save(mgr, "Audit");
  save(mgr, "Legal");
  Obj fresh = manager();
  cv::frmProfileMgrGUI form;
  form.setPermProfileEngine(fresh);
  form.show();
  select(&form, "Audit");
  click(&form, "CommandSetDefault");
  settle();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(messageTexts(), std::vector<std::string>{"Current and default profile set to: Audit"});
  EXPECT_EQ(inUseName(fresh), "Audit");
  EXPECT_EQ(defaultName(fresh), "Audit");
  // A new manager picks up the stored default as its in-use profile.
  EXPECT_EQ(inUseName(manager()), "Audit") << "a new manager starts with the default";
}

// The default cannot be written: the store refuses the value, or another
// program deleted the profile after the list was read. The user is told
// and the form stays open; an older default is not reported as the new one.
TEST_F(ProfileMgrGUITest, SetDefaultThatCannotBeWrittenSaysSoAndStaysOpen) {
  Obj mgr = manager();
  save(mgr, "Audit", /*asDefault=*/true);
  save(mgr, "Legal");
  save(mgr, "Tax");
  Obj fresh = manager();
  // Confirms the starting default before the store is made to refuse writes.
  ASSERT_EQ(inUseName(fresh), "Audit");
  cv::frmProfileMgrGUI form;
  form.setPermProfileEngine(fresh);
  form.show();
  EXPECT_EQ(label(&form, "LabelDefault"), "Audit");

  // The store refuses every write of "DefaultProfile" (its own database).
  sqlite3* db = nullptr;
  // Opens the temporary registry's SQLite file directly and adds one trigger for INSERT and one
  // for UPDATE on the vals table. Each aborts when the row name, lower-cased, is "defaultprofile",
  // so any casing and any stored type are caught.
  ASSERT_EQ(sqlite3_open(registry.file().c_str(), &db), SQLITE_OK);
  for (const char* when : {"INSERT", "UPDATE"}) {
    std::string sql = std::string("CREATE TRIGGER refuse_default_") + when + " BEFORE " + when +
                      " ON vals WHEN lower(CAST(NEW.name AS TEXT)) = 'defaultprofile' "
                      "BEGIN SELECT RAISE(ABORT, 'refused'); END";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  }
  sqlite3_close(db);
  select(&form, "Legal");
  click(&form, "CommandSetDefault");
  settle();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(messageTexts(), std::vector<std::string>{
                                "Default profile not set: the profile Legal could not be made the default."});
  // A failed write leaves the earlier default both stored and reported.
  EXPECT_EQ(defaultName(fresh), "Audit");
  EXPECT_EQ(inUseName(fresh), "Audit");

  // Tax is deleted elsewhere while the form still lists it.
  ui->clear();
  // A separate manager deletes Tax while the form still shows it, standing in for another program.
  ASSERT_TRUE(manager()->call("DeleteProfileByName", "Tax").toBool());
  select(&form, "Tax");
  click(&form, "CommandSetDefault");
  settle();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(messageTexts(), std::vector<std::string>{
                                "Default profile not set: the profile Tax could not be made the default."});
  // After the failure the list is read again, so Tax no longer appears.
  EXPECT_EQ(listed(&form), (std::vector<std::string>{"Audit", "Legal"}));
  EXPECT_EQ(inUseName(fresh), "Audit");
}

TEST_F(ProfileMgrGUITest, ManagementByGUIShowsTheFormModallyUntilAProfileIsSelected) {
  Obj mgr = manager();
  save(mgr, "Audit");
  save(mgr, "Legal");
  Obj fresh = manager();
  std::vector<std::string> seen;
  std::string title;
  // The callback runs once the modal form is shown. Clicking Select closes the form and ends the
  // modal wait, which lets ManagementByGUI return.
  testsupport::whenModalShown([&](QWidget* modal) {
    title = modal->windowTitle().toStdString();
    seen = listed(modal);
    select(modal, "Audit");
    click(modal, "CommandSetCurrent");
  });
  // Answers true once a profile has been selected.
  EXPECT_TRUE(fresh->call("ManagementByGUI").toBool());
  EXPECT_EQ(title, "Permission Profiles");
  EXPECT_EQ(seen, (std::vector<std::string>{"Audit", "Legal"}));
  EXPECT_EQ(inUseName(fresh), "Audit");
  EXPECT_EQ(messageTexts(), std::vector<std::string>{"Current profile set to: Audit"});
}

TEST_F(ProfileMgrGUITest, PermProfileGUIKeepsItsEngine) {
  Obj gui = CreateObject("CvCoreGUI.PermProfileGUI");
  Obj mgr = manager();
  gui->putRef("PermProfileEngine", mgr);
  // Compares raw pointers: the property gives back the very object that was put by reference.
  EXPECT_EQ(gui->get("PermProfileEngine").toObject().get(), mgr.get());
}

}  // namespace
