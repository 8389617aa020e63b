// The mail host's window and object model, offscreen: the command bar's
// buttons on the tool bar, a click reaching its handler after the window's
// edits reached the item, changes of the model shown at once, and closing
// with its events; the program's command line.
#include "tools/mailhost/MailWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>

#include <filesystem>
#include <fstream>

#include "platform/registry/tests/support/TempRegistry.h"
#include "platform/ui/ScriptedUiServices.h"
#include "platform/ui/qt/tests/support/QtTestApp.h"
#include "tools/mailhost/AddInHost.h"
#include "platform/testsupport/ScratchDir.h"

namespace {

using automation::EventHandler;
using automation::Ref;
using automation::Variant;
namespace fs = std::filesystem;

class MailWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The Qt application must exist before the window or any widget is made.
    testsupport::qtTestApp();
    dir_ = testsupport::makeScratchFolder("mailwin");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Looks up a tool-bar action by object name; null when absent, which the tests use to check that
  // a renamed button's old action is gone.
  static QAction* action(QToolBar* bar, const QString& name) {
    for (QAction* a : bar->actions()) {
      if (a->objectName() == name) return a;
    }
    return nullptr;
  }

  std::string dir_;
  // The scripted services give message boxes the answer set by answerMessage and record them for
  // messages(); installed is built after ui, and the window's questions go to it.
  std::shared_ptr<plat::ui::ScriptedUiServices> ui = std::make_shared<plat::ui::ScriptedUiServices>();
  plat::ui::ScopedUiServices installed{ui};
};

TEST_F(MailWindowTest, ButtonsOfTheCommandBarAreClickedOnTheToolBar) {
  auto app = automation::make<mailhost::Application>("3.2.4.4");
  mailhost::MailMessage m;
  m.setSubject("Draft");
  m.setBody("first");
  auto item = automation::make<mailhost::MailItem>(std::move(m), dir_ + "/draft.eml");
  auto inspector = automation::make<mailhost::Inspector>(item);
  mailhost::MailWindow window(app, inspector);
  // The inspector is registered with the application, so the close tests can check that closing
  // removes it.
  app->inspectors()->add(inspector);
  window.show();

  // An add-in's part, late bound as an add-in does it.
  Ref<automation::Object> bar =
      Ref<automation::Object>(inspector.get())->get("CommandBars").toObject()->call("Item", "standard").toObject();
  std::vector<Variant> args{1};
  Ref<automation::Object> button = bar->get("Controls").toObject()->callWith("Add", args).toObject();
  button->put("Caption", "Shout");
  button->put("TooltipText", "Makes the body loud");
  std::string seenBody;
  // The Click handler works only through the late-bound object model: it reads the current item's
  // Body, appends "!", and adds note.txt under the name "../renamed.txt", which the list is
  // expected to show as renamed.txt.
  automation::Connection click = automation::connectEvents(
      *button, EventHandler::forSource(*button)->on("Click", [&](std::span<Variant>) {
        Ref<automation::Object> mail = Ref<automation::Object>(inspector.get())->get("CurrentItem").toObject();
        seenBody = mail->get("Body").toString();
        mail->put("Body", seenBody + "!");
        mail->get("Attachments").toObject()->call("Add", dir_ + "/note.txt", 1, 1, "../renamed.txt");
      }));
  // The note file exists before the click; the short wait lets the new button reach the tool bar.
  std::ofstream(dir_ + "/note.txt") << "note";
  QTest::qWait(20);

  QAction* shout = action(window.commandBar(), "Shout");
  ASSERT_NE(shout, nullptr);
  EXPECT_EQ(shout->toolTip(), "Makes the body loud");
  auto* body = window.findChild<QTextEdit*>("Body");
  // Text is typed into the focused editor and not committed by leaving it, so seenBody equal to
  // "typed" shows that triggering the action pushed the edit to the item first.
  body->setFocus();
  body->selectAll();
  QTest::keyClicks(body, "typed");
  shout->trigger();
  EXPECT_EQ(seenBody, "typed") << "the edit reached the item before the click";
  // The handler's change to the item shows in the editor at once.
  EXPECT_EQ(body->toPlainText(), "typed!");
  ASSERT_EQ(window.findChild<QListWidget*>("Attachments")->count(), 1);
  EXPECT_TRUE(window.findChild<QListWidget*>("Attachments")->item(0)->text().startsWith("renamed.txt"));
  // The leading star marks unsaved changes.
  EXPECT_TRUE(window.windowTitle().startsWith("*"));

  // Renaming the caption replaces the action's object name, so a lookup by the old name finds
  // nothing.
  button->put("Caption", "Whisper");
  QTest::qWait(20);
  EXPECT_EQ(action(window.commandBar(), "Shout"), nullptr);
  EXPECT_NE(action(window.commandBar(), "Whisper"), nullptr);

  // Closing: the unsaved changes are saved on Yes, then the item's and the
  // window's Close events; a temporary button goes with the window.
  int itemClosed = 0, windowClosed = 0;
  automation::Connection c1 = automation::connectEvents(
      *item, EventHandler::forSource(*item)->on("Close", [&](std::span<Variant>) { ++itemClosed; }));
  automation::Connection c2 = automation::connectEvents(
      *inspector, EventHandler::forSource(*inspector)->on("Close", [&](std::span<Variant>) { ++windowClosed; }));
  // Yes to the save question makes close save the draft before the item's and the window's Close
  // events.
  ui->answerMessage(plat::ui::Answer::Yes);
  EXPECT_TRUE(window.close());
  EXPECT_EQ(itemClosed, 1);
  EXPECT_EQ(windowClosed, 1);
  EXPECT_EQ(app->inspectors()->count(), 0);
  mailhost::MailMessage saved = mailhost::MailMessage::load(dir_ + "/draft.eml");
  EXPECT_EQ(saved.body(), "typed!");
  ASSERT_EQ(saved.attachments().size(), 1u);
  EXPECT_EQ(saved.attachments()[0].fileName, "renamed.txt");
}

TEST_F(MailWindowTest, AnItemCloseHandlerMayKeepTheWindowOpen) {
  auto app = automation::make<mailhost::Application>("3.2.4.4");
  auto item = automation::make<mailhost::MailItem>(mailhost::MailMessage(), dir_ + "/x.eml");
  auto inspector = automation::make<mailhost::Inspector>(item);
  mailhost::MailWindow window(app, inspector);
  app->inspectors()->add(inspector);
  window.show();
  automation::Connection keep = automation::connectEvents(
      *item, EventHandler::forSource(*item)->on("Close", [](std::span<Variant> a) { a[0].deref() = Variant(true); }));
  EXPECT_FALSE(window.close());
  EXPECT_EQ(app->inspectors()->count(), 1);
  // Once the handler is gone the close goes through, and with nothing changed no question is
  // shown.
  keep.disconnect();
  EXPECT_TRUE(window.close());
  EXPECT_TRUE(ui->messages().empty()) << "an unchanged message asks nothing";
}

TEST_F(MailWindowTest, CommandLineAnswersBadFilesAndUsageWithTheirStatus) {
  // Held for the whole test, around the add-in commands run below.
  testsupport::TempRegistry registry;
  const std::string host = CORVANE_MAILHOST;
  // Runs the built program offscreen with all output in out.txt; the result is the exit status, or
  // -1 when the program did not exit normally.
  auto run = [&](const std::string& args) {
    const std::string cmd = "QT_QPA_PLATFORM=offscreen '" + host + "' " + args + " > '" + dir_ +
                            "/out.txt' 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  auto output = [&] {
    std::ifstream in(dir_ + "/out.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // Help exits 0, a usage error exits 2 and a file that cannot be read exits 1 with its reason.
  EXPECT_EQ(run("--help"), 0);
  EXPECT_NE(output().find("usage: corvane-mailhost"), std::string::npos);
  EXPECT_EQ(run("a.eml b.eml"), 2);
  EXPECT_EQ(run("--bogus"), 2);
  std::ofstream(dir_ + "/bad.eml") << "no header here\n";
  EXPECT_EQ(run("'" + dir_ + "/bad.eml'"), 1);
  EXPECT_NE(output().find("does not start with a header field"), std::string::npos) << output();
  EXPECT_EQ(run("'" + dir_ + "'"), 1);
  EXPECT_NE(output().find("a directory"), std::string::npos) << output();

  EXPECT_EQ(run("--register-addin Example.Connect"), 0);
  EXPECT_EQ(run("--list-addins"), 0);
  EXPECT_EQ(output(), "Example.Connect\n");
  EXPECT_EQ(mailhost::AddInHost::registeredAddIns(), std::vector<std::string>{"Example.Connect"});
  EXPECT_EQ(run("--unregister-addin Example.Connect"), 0);
  // A second unregister of the same name fails with status 1.
  EXPECT_EQ(run("--unregister-addin Example.Connect"), 1);
  EXPECT_NE(output().find("is not registered"), std::string::npos);
}

}  // namespace
