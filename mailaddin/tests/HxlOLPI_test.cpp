// The add-in in the mail host's object model, without the packager
// dialog: connection, the buttons of every mail window, the editor
// questions and their registry writes, the running-packager refusal and
// the guidance text.
#include <gtest/gtest.h>

#include "mailaddin/AddinRegistry.h"
#include "mailaddin/AddinTexts.h"
#include "mailaddin/NoticeText.h"
#include "mailaddin/tests/support/AddinHostFixture.h"
#include "platform/RunningInstance.h"

namespace {

using automation::Ref;
using plat::ui::Answer;

// The fixture supplies the host, the recording UI, the registry helpers, the quit counter and the
// scratch folder.
class HxlOLPITest : public testsupport::AddinHostTest {};

TEST_F(HxlOLPITest, EveryMailWindowGetsTheTwoButtonsUntilItCloses) {
  startHost();
  // The add-in loads under its registered name, and by default the connection check shows nothing.
  EXPECT_EQ(host_->loadedAddIns(), std::vector<std::string>{"HxlOLPI.Connect"});
  EXPECT_TRUE(ui->messages().empty());
  Ref<mailhost::Inspector> first = open(draft("One", "body"), "one.eml");
  Ref<mailhost::Inspector> second = open(draft("Two", "body"), "two.eml");
  for (const auto& inspector : {first, second}) {
    // The front bar is the one that receives the buttons.
    const auto& buttons = inspector->commandBars()->bars().front()->buttons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->caption(), "Secure Attachment");
    EXPECT_EQ(buttons[0]->tooltipText(), "Attaches a Secured File to Email");
    EXPECT_EQ(buttons[1]->caption(), "Secure Email Body");
    EXPECT_EQ(buttons[1]->tooltipText(), "Secure Email Body as Attachment");
    EXPECT_TRUE(buttons[0]->temporary() && buttons[1]->temporary());
  }

  // Removing the window from Inspectors fires its item's Close; the wrapper then deletes its
  // buttons, and the other window keeps its own.
  EXPECT_TRUE(first->closing());
  application_->inspectors()->remove(first.get());
  EXPECT_TRUE(first->commandBars()->bars().front()->buttons().empty());
  EXPECT_EQ(second->commandBars()->bars().front()->buttons().size(), 2u);

  // Unloading reports nothing and takes the remaining window's buttons with it.
  EXPECT_TRUE(host_->unload().empty());
  EXPECT_TRUE(second->commandBars()->bars().front()->buttons().empty())
      << "the add-in takes its buttons when it disconnects";
  // The component library is unloaded only when no object of it is still alive.
  EXPECT_FALSE(testsupport::isLoaded(CORVANE_HXLOLPI_COMPONENT))
      << "nothing of the add-in is left alive, so it was unloaded";
}

TEST_F(HxlOLPITest, SecureBodyFeatureSwitchedOffLeavesOneButton) {
  // SecureBodyFeature 0 under the plugin key hides the body button.
  setDword(plat::HKEY_LOCAL_MACHINE, hxlolpi::kPluginKey, "SecureBodyFeature", 0);
  startHost();
  Ref<mailhost::Inspector> inspector = open(draft("One", "body"));
  ASSERT_EQ(inspector->commandBars()->bars().front()->buttons().size(), 1u);
  EXPECT_TRUE(button(inspector, "Secure Attachment"));
}

TEST_F(HxlOLPITest, WhileThePackagerRunsBothButtonsRefuseAndChangeNothing) {
  // Announcing the running-instance name makes packagerRunning true; both clicks refuse with the
  // same text and leave the message untouched, still saved, with no body file in tmp.
  plat::RunningInstance packager = plat::RunningInstance::announce("CorvanePackager");
  ASSERT_TRUE(packager.held()) << packager.error();
  startHost();
  Ref<mailhost::Inspector> inspector = open(draft("Plans", "the body"));
  button(inspector, "Secure Attachment")->execute();
  button(inspector, "Secure Email Body")->execute();
  EXPECT_EQ(messageTexts(), (std::vector<std::string>{hxlolpi::kPackagerRunning, hxlolpi::kPackagerRunning}));
  EXPECT_EQ(ui->messages()[0].title, "Corvane Outlook Plugin");
  const mailhost::MailMessage& m = inspector->currentItem()->message();
  EXPECT_EQ(m.body(), "the body");
  EXPECT_TRUE(m.attachments().empty());
  EXPECT_TRUE(inspector->currentItem()->saved());
  EXPECT_TRUE(std::filesystem::is_empty(dir_ + "/tmp")) << "no body file was written";

  // Once the instance is released, the refusal no longer appears.
  packager.release();
  ui->clear();
  button(inspector, "Secure Attachment")->execute();
  ASSERT_FALSE(ui->messages().empty());
  EXPECT_NE(ui->messages()[0].text, hxlolpi::kPackagerRunning) << "a closed packager is no refusal";
}

TEST_F(HxlOLPITest, WordAsEditorAtConnectionIsSwitchedOffWhenTheUserAgrees) {
  const std::string key = hxlolpi::editorKey("9.0");
  EXPECT_EQ(key, "Software\\Microsoft\\Office\\9.0\\Outlook\\Options\\Mail");
  // This EditorPreference value makes the 9.0 editor check true; Yes rewrites it to 196608 and
  // quits the host once.
  setDword(plat::HKEY_CURRENT_USER, key, "EditorPreference", 0x20001);
  ui->answerMessage(Answer::Yes);
  startHost();
  ASSERT_EQ(messageTexts(), std::vector<std::string>{hxlolpi::kConnectQuestion});
  EXPECT_EQ(ui->messages()[0].buttons, plat::ui::Buttons::YesNo);
  EXPECT_EQ(ui->messages()[0].title, "Corvane Outlook Plugin");
  EXPECT_EQ(dword(plat::HKEY_CURRENT_USER, key, "EditorPreference"), 196608u);
  EXPECT_EQ(quits_, 1) << "the host is closed for the change";
}

TEST_F(HxlOLPITest, WordAsEditorAtConnectionDeclinedIsRememberedUntilTheNextConnection) {
  const std::string key = hxlolpi::editorKey("9.0");
  // Value 1 also triggers the question; No leaves it as it was, sets Outlook2kEmailDND to 1 and
  // quits nothing. A new connection resets the flag and asks again.
  setDword(plat::HKEY_CURRENT_USER, key, "EditorPreference", 1);
  ui->answerMessage(Answer::No);
  startHost();
  EXPECT_EQ(messageTexts(), (std::vector<std::string>{hxlolpi::kConnectQuestion, hxlolpi::kConnectDeclined}));
  EXPECT_EQ(dword(plat::HKEY_CURRENT_USER, key, "EditorPreference"), 1u);
  EXPECT_EQ(dword(plat::HKEY_LOCAL_MACHINE, hxlolpi::kPluginKey, "Outlook2kEmailDND"), 1u);
  EXPECT_EQ(quits_, 0);
  host_->unload();
  ui->clear();
  ui->answerMessage(Answer::No);
  EXPECT_TRUE(host_->load().empty());
  EXPECT_EQ(messageTexts().front(), hxlolpi::kConnectQuestion) << "each connection resets the flag";
}

TEST_F(HxlOLPITest, SecureAttachmentOnTheOlderClientAsksAboutWordFirst) {
  const std::string key = hxlolpi::editorKey("10.0");
  setDword(plat::HKEY_CURRENT_USER, key, "EditorPreference", 1);
  // A version string containing the build marker makes Secure Attachment ask about the editor
  // first: No shows the decline and changes nothing; Yes switches it off, quits the host and
  // attaches nothing.
  startHost("10.0.0.6515");
  Ref<mailhost::Inspector> inspector = open(draft("Plans", "body"));

  ui->answerMessage(Answer::No);
  button(inspector, "Secure Attachment")->execute();
  EXPECT_EQ(messageTexts(), (std::vector<std::string>{hxlolpi::kAttachQuestion, hxlolpi::kAttachDeclined}));
  EXPECT_EQ(dword(plat::HKEY_CURRENT_USER, key, "EditorPreference"), 1u);

  ui->clear();
  ui->answerMessage(Answer::Yes);
  button(inspector, "Secure Attachment")->execute();
  EXPECT_EQ(messageTexts(), std::vector<std::string>{hxlolpi::kAttachQuestion});
  EXPECT_EQ(dword(plat::HKEY_CURRENT_USER, key, "EditorPreference"), 196608u);
  EXPECT_EQ(quits_, 1);
  EXPECT_TRUE(inspector->currentItem()->message().attachments().empty());
}

TEST_F(HxlOLPITest, SecuringABodyThatCarriesTheNoticeShowsTheGuidance) {
  startHost();
  // The draft body is built with withNotice, so carriesNotice finds the notice's first line and
  // the guidance is shown instead of packaging.
  Ref<mailhost::Inspector> inspector =
      open(draft("Plans", hxlolpi::withNotice("the body", hxlolpi::noticeText(false))));
  button(inspector, "Secure Email Body")->execute();
  EXPECT_EQ(messageTexts(), std::vector<std::string>{hxlolpi::kGuidance});
  EXPECT_EQ(std::string(hxlolpi::kGuidance),
            "To secure email body AND attachment:\n"
            "First, compose your message, click [Secure Email Body], and set the permissions.\n"
            "Next, click [Secure Attachment], select a file, and set its permissions.");
  EXPECT_TRUE(inspector->currentItem()->saved()) << "the message is untouched";
}

TEST_F(HxlOLPITest, WithoutThePackagerDialogNothingIsAttachedAndNoBodyFileStays) {
  // When the packager dialog can be created, it would open, so the test is skipped.
  try {
    automation::CreateObject(hxlolpi::kPackagerGuiProgId);
    GTEST_SKIP() << "the packager dialog is registered here";
  } catch (const automation::AutomationError&) {
  }
  startHost();
  Ref<mailhost::Inspector> inspector = open(draft("Plans", "the body"));
  // The body file is written, packaging fails to start, and the folder guard removes it; body and
  // attachments stay as they were.
  button(inspector, "Secure Email Body")->execute();
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_EQ(ui->messages()[0].text, "Critical Error!  Could not initialize CvCoreGUI.PackagerGUI.");
  EXPECT_EQ(inspector->currentItem()->message().body(), "the body");
  EXPECT_TRUE(inspector->currentItem()->message().attachments().empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir_ + "/tmp")) << "the body file was removed";
  // The file handed to packaging was recorded where the design keeps it.
  plat::RegKey k;
  std::string recorded;
  // The recorded path ends in the subject plus ".txt".
  ASSERT_EQ(k.open(plat::HKEY_LOCAL_MACHINE, hxlolpi::kQuillmereKey), plat::ERROR_SUCCESS);
  ASSERT_EQ(k.queryString("OutlookFileToPackage", &recorded), plat::ERROR_SUCCESS);
  EXPECT_EQ(std::filesystem::path(recorded).filename(), "Plans.txt");
}

TEST_F(HxlOLPITest, AnApplicationWithoutWindowsIsReported) {
  application_ = automation::make<mailhost::Application>("3.2.4.4");
  Ref<automation::Object> addIn = automation::CreateObject("HxlOLPI.Connect");
  // Connecting without an application shows kCannotConnect; mode 2 does nothing even with an
  // application, and disconnection follows.
  addIn->call("OnConnection", automation::Variant::nothing(), 1, automation::Variant::nothing(),
              automation::Variant());
  EXPECT_EQ(messageTexts(), std::vector<std::string>{hxlolpi::kCannotConnect});
  ui->clear();
  addIn->call("OnConnection", automation::Variant(Ref<automation::Object>(application_)), 2,
              automation::Variant::nothing(), automation::Variant());
  EXPECT_TRUE(ui->messages().empty()) << "an external connection does nothing";
  addIn->call("OnDisconnection", 0, automation::Variant());
}

}  // namespace
