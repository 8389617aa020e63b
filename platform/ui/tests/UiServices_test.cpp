// Tests of the UI services: the message-box vocabulary, installing services
// for the process, the services without a GUI (the message on standard
// error and the debug output, the desktop opener started for real) and the
// scripted services that the component tests rely on.
#include "platform/ui/UiServices.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/tests/support/DebugCapture.h"
#include "platform/testsupport/ScratchDir.h"
#include "platform/ui/HeadlessUiServices.h"
#include "platform/ui/ScriptedUiServices.h"

namespace plat::ui {
namespace {

TEST(UiServicesTest, StyleNumbersAndDefaultButtons) {
  struct Case {
    int style;
    Buttons buttons;
    Icon icon;
    Answer answer;
  } cases[] = {
      {0, Buttons::OK, Icon::None, Answer::OK},
      {16, Buttons::OK, Icon::Critical, Answer::OK},
      {4 + 32, Buttons::YesNo, Icon::Question, Answer::Yes},
      {4 + 32 + 256, Buttons::YesNo, Icon::Question, Answer::No},
      {3 + 48 + 512, Buttons::YesNoCancel, Icon::Exclamation, Answer::Cancel},
      {2 + 64 + 256, Buttons::AbortRetryIgnore, Icon::Information, Answer::Retry},
      {1 + 512, Buttons::OKCancel, Icon::None, Answer::OK},  // no third button: the first
  };
  for (const Case& c : cases) {
    MessageRequest r = MessageRequest::withStyle("text", c.style, "title");
    EXPECT_EQ(r.buttons, c.buttons) << c.style;
    EXPECT_EQ(r.icon, c.icon) << c.style;
    EXPECT_EQ(defaultAnswer(r), c.answer) << c.style;
    EXPECT_EQ(r.style(), c.style);
  }
}

TEST(UiServicesTest, InstalledServicesServeUntilTheScopeEnds) {
  std::shared_ptr<UiServices> before = uiServices();
  ASSERT_NE(dynamic_cast<HeadlessUiServices*>(before.get()), nullptr) << "the default";
  auto scripted = std::make_shared<ScriptedUiServices>();
  {
    ScopedUiServices installed(scripted);
    EXPECT_EQ(uiServices(), scripted);
    auto inner = std::make_shared<ScriptedUiServices>();
    {
      ScopedUiServices again(inner);
      EXPECT_EQ(uiServices(), inner);
    }
    EXPECT_EQ(uiServices(), scripted);
  }
  EXPECT_EQ(uiServices(), before);
}

TEST(ScriptedUiServicesTest, AnswersFromItsQueuesThenAsEnterWould) {
  ScriptedUiServices ui;
  ui.answerMessage(Answer::No);
  ui.answerInput(std::nullopt);
  ui.answerOpenFile({"/a/x.pdf", "/a/y.pdf"});
  ui.answerOpen(false);

  MessageRequest ask{.title = "Corvane", .text = "Overwrite?", .buttons = Buttons::YesNo,
                     .icon = Icon::Question};
  EXPECT_EQ(ui.messageBox(ask), Answer::No);
  EXPECT_EQ(ui.messageBox(ask), Answer::Yes);  // queue empty: the default button
  EXPECT_EQ(ui.inputBox({.prompt = "ID?", .defaultText = "abc"}), std::nullopt);
  EXPECT_EQ(ui.inputBox({.prompt = "ID?", .defaultText = "abc"}), "abc");
  EXPECT_EQ(ui.openFileDialog({.title = "Pick", .filter = "All (*.*)|*.*"}),
            (std::vector<std::string>{"/a/x.pdf", "/a/y.pdf"}));
  EXPECT_TRUE(ui.openFileDialog({}).empty());
  EXPECT_EQ(ui.folderDialog({}), std::nullopt);
  EXPECT_FALSE(ui.openWebAddress("https://example.org/help"));
  EXPECT_TRUE(ui.shellOpen("/a/x.pdf"));
  EXPECT_EQ(ui.unanswered(), 5);

  std::vector<ScriptedUiServices::Shown> shown = ui.shown();
  ASSERT_EQ(shown.size(), 9u);
  EXPECT_EQ(shown[0].text, "Overwrite?");
  EXPECT_EQ(shown[0].title, "Corvane");
  EXPECT_EQ(shown[0].icon, Icon::Question);
  EXPECT_EQ(shown[2].kind, ScriptedUiServices::Kind::Input);
  EXPECT_EQ(shown[2].detail, "abc");
  EXPECT_EQ(shown[4].filter, "All (*.*)|*.*");
  EXPECT_EQ(shown[7].kind, ScriptedUiServices::Kind::WebAddress);
  EXPECT_EQ(shown[7].detail, "https://example.org/help");
  EXPECT_EQ(ui.messages().size(), 2u);
}

TEST(HeadlessUiServicesTest, MessageGoesToStandardErrorAndDebugOutputAndTakesTheDefault) {
  testsupport::DebugCapture debug;
  HeadlessUiServices ui;
  testing::internal::CaptureStderr();
  Answer a = ui.messageBox(MessageRequest::withStyle("Really?", 3 + 256, "Corvane"));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(a, Answer::No);
  EXPECT_EQ(err, "Corvane: Really?\n");
  EXPECT_EQ(debug.count("message box \"Corvane\": Really? (answered No)"), 1);
  EXPECT_EQ(ui.inputBox({.prompt = "Name", .defaultText = "Ann"}), "Ann");
  EXPECT_TRUE(ui.openFileDialog({}).empty());
  EXPECT_EQ(ui.folderDialog({}), std::nullopt);
  EXPECT_FALSE(ui.closeWindow(42));
}

// A PATH whose xdg-open records its argument in a file.
class DesktopOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::makeScratchFolder("open");
    ASSERT_FALSE(dir_.empty());
    savedPath_ = getenv("PATH") ? getenv("PATH") : "";
  }
  void TearDown() override {
    setenv("PATH", savedPath_.c_str(), 1);
    unsetenv("CORVANE_DRIVE_C");
    testsupport::removeTree(dir_);
  }

  void installOpener() {
    const std::string opener = dir_ + "/bin/xdg-open";
    std::filesystem::create_directories(dir_ + "/bin");
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << dir_ << "/opened.tmp\"\n"
                          << "mv \"" << dir_ << "/opened.tmp\" \"" << dir_ << "/opened\"\n";
    chmod(opener.c_str(), 0755);
    setenv("PATH", (dir_ + "/bin:/usr/bin:/bin").c_str(), 1);
  }

  // What the opener was given (it runs in the background).
  std::string opened() {
    for (int i = 0; i < 1000 && !std::filesystem::exists(dir_ + "/opened"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(dir_ + "/opened");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string dir_;
  std::string savedPath_;
};

TEST_F(DesktopOpenTest, ShellOpenMapsTheDesignsPathAndStartsTheOpener) {
  installOpener();
  setenv("CORVANE_DRIVE_C", dir_.c_str(), 1);
  HeadlessUiServices ui;
  EXPECT_TRUE(ui.shellOpen("c:\\docs\\a b.pdf"));
  EXPECT_EQ(opened(), dir_ + "/docs/a b.pdf");
}

TEST_F(DesktopOpenTest, WebAddressGoesToTheOpenerAsItIs) {
  installOpener();
  HeadlessUiServices ui;
  EXPECT_TRUE(ui.openWebAddress("https://example.org/a?b=c&d=e"));
  EXPECT_EQ(opened(), "https://example.org/a?b=c&d=e");
}

TEST_F(DesktopOpenTest, NoOpenerInstalledIsAFailureOnTheDebugOutput) {
  setenv("PATH", (dir_ + "/empty").c_str(), 1);
  testsupport::DebugCapture debug;
  HeadlessUiServices ui;
  EXPECT_FALSE(ui.openWebAddress("https://example.org/"));
  EXPECT_EQ(debug.count("open https://example.org/: xdg-open is not installed"), 1);
}

}  // namespace
}  // namespace plat::ui
