// The add-in with the real packager dialog ("CvCoreGUI.PackagerGUI", with
// the packaging server behind it): a draft in, the dialog answered as a
// user would, the message saved and read back by an independent parser
// (Python's email package), and the attached package checked by the
// project's package reader. Skipped where the control library serves no
// packager dialog.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <sstream>

#include "mailaddin/AddinTexts.h"
#include "mailaddin/NoticeText.h"
#include "mailaddin/tests/support/AddinHostFixture.h"
#include "tools/packreader/PackageReader.h"

namespace {

using automation::Ref;
namespace fs = std::filesystem;

// Each test gets the add-in host of AddinHostTest, four more registered component libraries, a
// check that a packager dialog can be created, and an application folder of its own; dialogShown_
// records whether the dialog appeared.
class PackagerDialogTest : public testsupport::AddinHostTest {
 protected:
  void SetUp() override {
    AddinHostTest::SetUp();
    // Registers the libraries the packager dialog needs, besides the add-in, into the fixture's
    // registry; a library that fails is named in the failure message.
    for (const char* library : {CORVANE_HXLREGHELP_COMPONENT, CORVANE_CVCORE_COMPONENT,
                                CORVANE_SEALCOM_COMPONENT, CORVANE_CVCOREGUI_COMPONENT}) {
      ASSERT_EQ(testsupport::callEntryPoint(library, "DllRegisterServer"), automation::S_OK) << library;
    }
    try {
      // The object is created only to check that the control library serves the dialog, and is
      // then dropped. GTEST_SKIP leaves SetUp before the host starts, so the test body is skipped.
      automation::CreateObject(hxlolpi::kPackagerGuiProgId);
    } catch (const automation::AutomationError& e) {
      GTEST_SKIP() << "no packager dialog: " << e.description();
    }
    fs::create_directories(dir_ + "/out");
    // An application folder of the test's own, with the product's list of
    // supported types, which the packager control reads from there.
    fs::create_directories(dir_ + "/app");
    fs::copy_file(CORVANE_SUPPORTED_TYPES_CONF, dir_ + "/app/supported-types.conf");
    // Set before startHost so that applicationFolder() resolves to this folder when the control
    // reads the list; the 1 overwrites any value inherited from the environment.
    setenv("CORVANE_APP_DIR", (dir_ + "/app").c_str(), 1);
    startHost();
  }
  void TearDown() override {
    // Undone here, as in SetUp, before the base TearDown removes dir_ and this folder with it.
    unsetenv("CORVANE_APP_DIR");
    AddinHostTest::TearDown();
  }

  // Finds the child by object name and replaces its whole text. A failed ASSERT here only leaves
  // the helper; the failure is recorded and the test goes on.
  static void type(QWidget* dialog, const char* name, const std::string& text) {
    QWidget* w = dialog->findChild<QWidget*>(name);
    ASSERT_NE(w, nullptr) << name;
    const QString t = QString::fromStdString(text);
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
      // Focus and select-all make the typed keys replace any text already there, and keyClicks
      // sends key events, so the edit receives typing rather than a set value.
      line->setFocus();
      line->selectAll();
      QTest::keyClicks(line, t);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      combo->setEditText(t);
    } else if (auto* edit = qobject_cast<QTextEdit*>(w)) {
      edit->setPlainText(t);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
      plain->setPlainText(t);
    } else {
      FAIL() << name << " takes no text";
    }
  }
  // A disabled button is rejected because click() on it does nothing, and the dialog would then
  // wait for the 20 s close.
  static void click(QWidget* dialog, const char* name) {
    auto* b = dialog->findChild<QAbstractButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->isEnabled()) << name;
    b->click();
  }

  // Runs |act| on the packager dialog once it shows (for at most 20 s).
  void whenDialogShown(std::function<void(QWidget*)> act) {
    // The timer has no parent and is freed with deleteLater once it stops. tries counts down 2000
    // polls of 10 ms each, the 20 s named above, and is shared so that every tick sees the same
    // count.
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(2000);
    // The poll runs inside whatever event loop is active while the packaging call waits, so a test
    // sets it up before executing the button.
    QObject::connect(timer, &QTimer::timeout, [this, timer, tries, act] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle() == "Corvane Packager") {
          timer->stop();
          timer->deleteLater();
          // Set before act, so the test can tell that the dialog appeared even when a step of act
          // fails.
          dialogShown_ = true;
          act(w);
          // A step of |act| that failed leaves the dialog open: close it so
          // that the packaging call returns and the test reports the failure.
          QTimer::singleShot(20000, w, [w] {
            if (w->isVisible()) w->close();
          });
          return;
        }
      }
      // After the last try the poll stops without calling act, so dialogShown_ stays false and the
      // test's ASSERT_TRUE reports the missing dialog.
      if (--*tries == 0) {
        timer->stop();
        timer->deleteLater();
        for (QWidget* w : QApplication::topLevelWidgets()) {
          if (w->isVisible() && w->windowTitle() == "Corvane Packager") w->close();
        }
      }
    });
    timer->start(10);
  }

  // Saves the message and reads it back with Python's email package: one
  // line per part ("text/plain: ...", "attachment: NAME"), each attachment
  // written to <dir>/parsed/NAME.
  std::string saveAndParse(const Ref<mailhost::Inspector>& inspector) {
    // Writes the message to the item's path, which the script then reads as bytes.
    inspector->currentItem()->save();
    fs::create_directories(dir_ + "/parsed");
    const std::string script = dir_ + "/parse.py";
    // Only leaf parts are handled. A part with a file name counts as an attachment and its decoded
    // bytes are written out; any other part prints its content type and stripped text. The defects
    // count shows whether the parser found the structure malformed.
    std::ofstream(script)
        << "import sys, os, email, email.policy\n"
           "m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)\n"
           "print('defects:', len(m.defects))\n"
           "for part in m.walk():\n"
           "    if part.is_multipart(): continue\n"
           "    name = part.get_filename()\n"
           "    if name:\n"
           "        print('attachment:', name)\n"
           "        open(os.path.join(sys.argv[2], name), 'wb').write(part.get_payload(decode=True))\n"
           "    else:\n"
           "        print(part.get_content_type() + ':', part.get_content().strip())\n";
    const std::string out = dir_ + "/parsed.txt";
    // Paths are single-quoted for the shell, and stderr is merged into the output file so that a
    // Python error appears in the failure message.
    const std::string cmd = "python3 '" + script + "' '" + inspector->currentItem()->path() + "' '" +
                            dir_ + "/parsed' > '" + out + "' 2>&1";
    // system returns 0 only when the script exits normally with status 0.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << read(out);
    return read(out);
  }

  // The package's one document: its name and its decrypted bytes.
  static std::pair<std::string, std::string> document(const std::string& package) {
    // The package is verified before its entries are read. It must hold exactly one content entry;
    // with none, the failure is recorded and an empty pair is returned.
    PackageReader reader = PackageReader::open(package);
    reader.verify();
    auto entries = reader.contentEntries();
    EXPECT_EQ(entries.size(), 1u);
    if (entries.empty()) return {};
    std::ostringstream bytes;
    reader.extractContent(*entries[0], bytes);
    return {reader.entryName(*entries[0]), bytes.str()};
  }

  // gtest builds a fresh fixture for each test, so this starts false every time; the cancel test
  // resets it itself for each round.
  bool dialogShown_ = false;
};

TEST_F(PackagerDialogTest, SecureAttachmentAttachesThePackageAndAddsTheNoticeOnce) {
  fs::create_directories(dir_ + "/in");
  const std::string input = dir_ + "/in/report.txt";
  std::ofstream(input) << "quarterly figures";
  Ref<mailhost::Inspector> inspector = open(draft("Report", "Hello Bob"));
  // The dialog is answered with the input file and an output path under out/, then the secure
  // button is pressed; the add-in attaches the package it produced.
  whenDialogShown([&](QWidget* dialog) {
    type(dialog, "TextFile", input);
    type(dialog, "TextSaveIn", dir_ + "/out/report.txt.qlx");
    click(dialog, "CommandSecureFiles");
  });
  button(inspector, "Secure Attachment")->execute();
  ASSERT_TRUE(dialogShown_);
  const mailhost::MailMessage& m = inspector->currentItem()->message();
  ASSERT_EQ(m.attachments().size(), 1u) << ::testing::PrintToString(messageTexts());
  const std::string name = m.attachments()[0].fileName;
  EXPECT_EQ(fs::path(name).extension(), ".qlx");
  // The body is expected as the original text with the plain-text notice (argument false; the HTML
  // test uses true).
  EXPECT_EQ(m.body(), hxlolpi::withNotice("Hello Bob", hxlolpi::noticeText(false)));

  const std::string parsed = saveAndParse(inspector);
  EXPECT_NE(parsed.find("defects: 0\n"), std::string::npos) << parsed;
  EXPECT_NE(parsed.find("attachment: " + name + "\n"), std::string::npos) << parsed;
  // The printed line must be "text/plain: " followed directly by the first 20 characters of the
  // notice, so the saved plain part begins with the notice once whitespace is stripped.
  EXPECT_NE(parsed.find("text/plain: " + hxlolpi::noticeText(false).substr(0, 20)), std::string::npos)
      << parsed;
  // The attachment written out by the parser is opened as a package. It holds the input's file
  // name, not its full path, and the input's exact bytes.
  auto [doc, bytes] = document(dir_ + "/parsed/" + name);
  EXPECT_EQ(doc, "report.txt");
  EXPECT_EQ(bytes, "quarterly figures");

  // A second package: attached too, the notice is not written again.
  whenDialogShown([&](QWidget* dialog) {
    type(dialog, "TextFile", input);
    type(dialog, "TextSaveIn", dir_ + "/out/report.txt.qlx");
    click(dialog, "CommandSecureFiles");
  });
  button(inspector, "Secure Attachment")->execute();
  EXPECT_EQ(m.attachments().size(), 2u);
  EXPECT_EQ(m.body(), hxlolpi::withNotice("Hello Bob", hxlolpi::noticeText(false)));
}

TEST_F(PackagerDialogTest, SecureEmailBodySecuresAPlainTextBody) {
  Ref<mailhost::Inspector> inspector = open(draft("Q3 plan", "the secret plan"));
  // No fields are typed: the dialog is taken as offered, and only the secure button is pressed.
  whenDialogShown([&](QWidget* dialog) { click(dialog, "CommandSecureFiles"); });
  button(inspector, "Secure Email Body")->execute();
  ASSERT_TRUE(dialogShown_);
  const mailhost::MailMessage& m = inspector->currentItem()->message();
  ASSERT_EQ(m.attachments().size(), 1u) << ::testing::PrintToString(messageTexts());
  // Worked name: the subject "Q3 plan", then ".txt" for a plain body, then ".qlx".
  EXPECT_EQ(m.attachments()[0].fileName, "Q3 plan.txt.qlx");
  // The whole body is replaced by the notice; none of the original text stays.
  EXPECT_EQ(m.body(), hxlolpi::noticeText(false));
  // The fixture points TMPDIR at dir_/tmp, so an empty folder means the add-in removed what it
  // wrote there.
  EXPECT_TRUE(fs::is_empty(dir_ + "/tmp")) << "the body file and package are gone";

  const std::string parsed = saveAndParse(inspector);
  EXPECT_NE(parsed.find("attachment: Q3 plan.txt.qlx\n"), std::string::npos) << parsed;
  // The raw saved message, all parts included, must not contain the body's text.
  EXPECT_EQ(read(inspector->currentItem()->path()).find("secret"), std::string::npos);
  auto [doc, bytes] = document(dir_ + "/parsed/Q3 plan.txt.qlx");
  EXPECT_EQ(doc, "Q3 plan.txt");
  EXPECT_EQ(bytes, "the secret plan");

  // Earlier messages are cleared. A second press, on a message whose body is now only the notice,
  // must show exactly one message, kGuidance; no dialog answer is queued for this press.
  ui->clear();
  button(inspector, "Secure Email Body")->execute();
  EXPECT_EQ(messageTexts(), std::vector<std::string>{hxlolpi::kGuidance});
}

TEST_F(PackagerDialogTest, SecureEmailBodySecuresAnHtmlBody) {
  // The subject holds path and markup characters to exercise the file name. The plain body is
  // empty, and the HTML body is the one that gets secured.
  mailhost::MailMessage message = draft("../Q3 <plan>", "");
  const std::string html = "<html><body><p>the <b>secret</b> plan</p></body></html>";
  message.setHtmlBody(html);
  Ref<mailhost::Inspector> inspector = open(std::move(message));
  whenDialogShown([&](QWidget* dialog) { click(dialog, "CommandSecureFiles"); });
  button(inspector, "Secure Email Body")->execute();
  ASSERT_TRUE(dialogShown_);
  const mailhost::MailMessage& m = inspector->currentItem()->message();
  ASSERT_EQ(m.attachments().size(), 1u) << ::testing::PrintToString(messageTexts());
  // Worked name: "../Q3 <plan>" is expected as "_Q3 _plan_". The leading "../" becomes one
  // underscore and each angle bracket becomes another, then ".html.qlx" follows.
  EXPECT_EQ(m.attachments()[0].fileName, "_Q3 _plan_.html.qlx");
  // The message stays HTML, its HTML body gains the HTML notice, and it loses the secret text.
  EXPECT_EQ(m.format(), mailhost::BodyFormat::Html);
  EXPECT_NE(m.htmlBody().find(hxlolpi::noticeText(true)), std::string::npos);
  EXPECT_EQ(m.htmlBody().find("secret"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(dir_ + "/tmp"));

  const std::string parsed = saveAndParse(inspector);
  EXPECT_NE(parsed.find("text/html: "), std::string::npos) << parsed;
  EXPECT_EQ(read(inspector->currentItem()->path()).find("secret"), std::string::npos)
      << "neither alternative keeps the body";
  auto [doc, bytes] = document(dir_ + "/parsed/_Q3 _plan_.html.qlx");
  EXPECT_EQ(doc, "_Q3 _plan_.html");
  // The package keeps the HTML markup byte for byte, not a text rendering of it.
  EXPECT_EQ(bytes, html);
}

TEST_F(PackagerDialogTest, ACancelledDialogLeavesTheMessageUntouched) {
  Ref<mailhost::Inspector> inspector = open(draft("Plans", "the body"));
  // Both buttons are cancelled in turn on the same message. Each round checks that the body,
  // attachments, saved() state and temporary folder are unchanged.
  for (const char* caption : {"Secure Email Body", "Secure Attachment"}) {
    // Reset so that this round's check sees its own dialog, not the previous round's.
    dialogShown_ = false;
    whenDialogShown([&](QWidget* dialog) { click(dialog, "CommandCancel"); });
    button(inspector, caption)->execute();
    EXPECT_TRUE(dialogShown_) << caption;
    const mailhost::MailMessage& m = inspector->currentItem()->message();
    EXPECT_EQ(m.body(), "the body") << caption;
    EXPECT_TRUE(m.attachments().empty()) << caption;
    EXPECT_TRUE(inspector->currentItem()->saved()) << caption;
    EXPECT_TRUE(fs::is_empty(dir_ + "/tmp")) << caption;
  }
}

}  // namespace
