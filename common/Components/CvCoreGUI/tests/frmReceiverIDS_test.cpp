// Widget tests of the "Receiver IDs" form, offscreen: the recipient-ID
// control in its form over a real CvCore.CvListString, the user's answers
// from scripted UI services.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <fstream>

#include "common/Components/CvCoreGUI/frmReceiverIDS.h"
#include "platform/automation/Automation.h"
#include "platform/automation/tests/support/ComponentLibrary.h"
#include "platform/registry/tests/support/TempRegistry.h"
#include "platform/ui/ScriptedUiServices.h"
#include "platform/ui/qt/tests/support/QtTestApp.h"

namespace {

using automation::Ref;
using plat::ui::Answer;

// Two IDs in the 8-4-4-4-12 layout that the parse accepts.
const std::string kIdA = "6F9619FF-8B86-D011-B42D-00CF4FC964FF";
const std::string kIdB = "0B48B470-4FC4-4003-A070-F699EF064735";

// Each test gets a shown form over a new CvListString, which the form fills on Accept. The
// temporary registry also supplies a folder for test files.
class frmReceiverIDSTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::qtTestApp();
    ASSERT_EQ(testsupport::callEntryPoint(CORVANE_CVCORE_COMPONENT, "DllRegisterServer"),
              automation::S_OK);
    list = automation::CreateObject("CvCore.CvListString");
    form = std::make_unique<cv::frmReceiverIDS>(nullptr, list);
    form->show();
  }
  // The form goes first, then the list it was given, so nothing from the component library is
  // still held when unused libraries are freed.
  void TearDown() override {
    form.reset();
    list = nullptr;
    automation::FreeUnusedLibraries();
  }

  QPlainTextEdit* ids() { return form->findChild<QPlainTextEdit*>("TextIDS"); }
  void click(const char* name) {
    QPushButton* button = form->findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
  }

  testsupport::TempRegistry registry;
  std::shared_ptr<plat::ui::ScriptedUiServices> ui =
      std::make_shared<plat::ui::ScriptedUiServices>();
  plat::ui::ScopedUiServices installed{ui};
  Ref<automation::Object> list;
  std::unique_ptr<cv::frmReceiverIDS> form;
};

TEST_F(frmReceiverIDSTest, BrowseAppendsTheFileAndValidateCountsItsLines) {
  EXPECT_EQ(form->windowTitle(), "Receiver IDs");
  const std::string file = registry.dir() + "/ids.txt";
  // Writes LF line ends, with a trailing comment after the first ID.
  std::ofstream(file) << kIdA << " first\n" << kIdB << "\n";
  ids()->setPlainText("not an id");
  // The open-file dialog will answer with this path.
  ui->answerOpenFile({file});
  click("CommandBrowse");
  // Browse appends: the old text gets a line end, then the file's text, then one more line end.
  EXPECT_EQ(ids()->toPlainText().toStdString(), "not an id\n" + kIdA + " first\n" + kIdB + "\n\n")
      << "the file starts on a line of its own";
  click("CommandValidate");
  // "not an id" and the trailing comment are not counted, so two IDs are found.
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_EQ(ui->messages()[0].text, "2 Recipient IDS found.");
  EXPECT_EQ(ui->messages()[0].title, "Receiver IDs");
  EXPECT_TRUE(form->isVisible()) << "Validate keeps the form open";

  // Clear empties both the text box and the list.
  click("CommandClear");
  EXPECT_TRUE(ids()->toPlainText().isEmpty());
  EXPECT_EQ(list->get("Count").toInt32(), 0);
}

TEST_F(frmReceiverIDSTest, AcceptAsksFirstAndCancelAddsNothing) {
  ids()->setPlainText(QString::fromStdString(kIdA + "\n" + kIdB));
  // The confirmation box is answered Cancel, so this Accept adds nothing.
  ui->answerMessage(Answer::Cancel);
  click("CommandAccept");
  EXPECT_EQ(list->get("Count").toInt32(), 0) << "the count box was cancelled";
  EXPECT_TRUE(form->isVisible());

  // This click has no queued answer, and the form still accepts, adds both IDs and closes.
  click("CommandAccept");
  EXPECT_EQ(list->get("Count").toInt32(), 2);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->result(), QDialog::Accepted);

  // A second form over the same list shows that Cancel adds nothing and rejects the dialog.
  cv::frmReceiverIDS other(nullptr, list);
  other.show();
  other.findChild<QPlainTextEdit*>("TextIDS")->setPlainText(QString::fromStdString(kIdA));
  QTest::mouseClick(other.findChild<QPushButton*>("CommandCancel"), Qt::LeftButton);
  EXPECT_EQ(other.result(), QDialog::Rejected);
  EXPECT_EQ(list->get("Count").toInt32(), 2);
}

// A folder offered as the file yields one message naming the path, and no text is read into the
// box.
TEST_F(frmReceiverIDSTest, AFileThatIsNoRegularFileIsNamedAndNotRead) {
  ui->answerOpenFile({registry.dir()});
  click("CommandBrowse");
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_NE(ui->messages()[0].text.find(registry.dir()), std::string::npos);
  EXPECT_TRUE(ids()->toPlainText().isEmpty());
}

}  // namespace
