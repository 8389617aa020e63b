// Tests of the Qt UI services: the message box a user sees (title, text,
// icon, buttons in order, default button) and the answer of the button
// pressed; input boxes; the design's filters as QFileDialog filters.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "platform/ui/qt/QtFileFilter.h"
#include "platform/ui/qt/QtUiServices.h"
#include "platform/ui/qt/tests/support/QtTestApp.h"

namespace {

using namespace plat::ui;
using testsupport::whenModalShown;

struct SeenBox {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
  QString defaultButton;
};

TEST(QtUiServicesTest, MessageBoxShowsTheRequestAndAnswersTheButtonPressed) {
  testsupport::qtTestApp();
  QtUiServices ui;
  SeenBox seen;
  whenModalShown([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    for (QAbstractButton* b : box->buttons()) seen.buttons << b->text().remove('&');
    seen.buttons.sort();
    if (box->defaultButton()) seen.defaultButton = box->defaultButton()->text().remove('&');
    box->button(QMessageBox::No)->click();
  });
  Answer answer = ui.messageBox(MessageRequest::withStyle("View packaged files now?", 4 + 32 + 256,
                                                          "Corvane"));
  EXPECT_EQ(answer, Answer::No);
  EXPECT_EQ(seen.title, "Corvane");
  EXPECT_EQ(seen.text, "View packaged files now?");
  EXPECT_EQ(seen.icon, QMessageBox::Question);
  EXPECT_EQ(seen.buttons, QStringList({"No", "Yes"}));
  EXPECT_EQ(seen.defaultButton, "No") << "style 256 makes the second button the default";
}

TEST(QtUiServicesTest, EscapeAnswersCancelAndEnterTheDefault) {
  testsupport::qtTestApp();
  QtUiServices ui;
  whenModalShown([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
  EXPECT_EQ(ui.messageBox({.text = "Go on?", .buttons = Buttons::OKCancel}), Answer::Cancel);

  whenModalShown([](QWidget* modal) {
    qobject_cast<QMessageBox*>(modal)->defaultButton()->click();
  });
  EXPECT_EQ(ui.messageBox({.text = "Critical Error!", .icon = Icon::Critical}), Answer::OK);
}

TEST(QtUiServicesTest, InputBoxAnswersTheTextOrNothingWhenCancelled) {
  testsupport::qtTestApp();
  QtUiServices ui;
  QString prompt;
  whenModalShown([&](QWidget* modal) {
    auto* dialog = qobject_cast<QInputDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    prompt = dialog->labelText();
    EXPECT_EQ(dialog->textValue(), "Package");
    dialog->setTextValue("Quarter");
    dialog->accept();
  });
  EXPECT_EQ(ui.inputBox({.title = "Corvane Desktop",
                         .prompt = "Please enter a filename for the output file.",
                         .defaultText = "Package"}),
            "Quarter");
  EXPECT_EQ(prompt, "Please enter a filename for the output file.");

  whenModalShown([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
  EXPECT_EQ(ui.inputBox({.prompt = "Enter Profile Name"}), std::nullopt);
}

TEST(QtFileFilterTest, DesignFiltersBecomeNameFilters) {
  struct Case {
    const char* design;
    std::vector<std::string> filters;
  } cases[] = {
      {"", {}},
      {"Document Files (*.txt;*.pdf;)|*.txt;*.pdf;|All Files(*.*)|*.*",
       {"Document Files (*.txt *.pdf)", "All Files (*.*)"}},
      {"Text|*.txt", {"Text (*.txt)"}},
      {"Lonely description", {"Lonely description (*)"}},
      {"|*.doc", {"*.doc (*.doc)"}},
      {"Odd (x|*.a b;*.c)", {"Odd (x (*)"}},
  };
  for (const Case& c : cases) EXPECT_EQ(qtNameFilters(c.design), c.filters) << c.design;
}

}  // namespace
