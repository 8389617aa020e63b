// Tests of the shared routines that create objects, report errors, inspect
// interfaces and reach the desktop: what is logged on the debug output and
// what the user is shown (through scripted UI services).
#include "common/Components/CvShared/CvGlobal.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/Components/CvShared/CvComGlobal.h"
#include "common/Components/CvShared/CvLogExecGlobal.h"
#include "platform/automation/tests/support/RegisteredSample.h"
#include "platform/tests/support/DebugCapture.h"
#include "platform/ui/ScriptedUiServices.h"

namespace cv {
namespace {

using plat::ui::Icon;
using plat::ui::ScriptedUiServices;

// The fixture captures the debug output and installs scripted UI services for each test.
// `installed` must stay declared after `ui`, because members are initialized in declaration order
// and it takes `ui` when it is constructed.
class CvGlobalTest : public testsupport::RegisteredSample {
 protected:
  testsupport::DebugCapture debug;
  std::shared_ptr<ScriptedUiServices> ui = std::make_shared<ScriptedUiServices>();
  plat::ui::ScopedUiServices installed{ui};
};

TEST_F(CvGlobalTest, CreateObjectLoggedFailureIsLoggedAndShown) {
  automation::Ref<automation::Object> o = CreateObjectLogged("No.Such");
  EXPECT_FALSE(o);
  // Counts lines that equal the given text exactly, so a second log of the same failure would fail
  // the test.
  EXPECT_EQ(debug.count("ERROR: Creating Object: No.Such"), 1);
  std::vector<ScriptedUiServices::Shown> boxes = ui->messages();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Corvane");
  EXPECT_EQ(boxes[0].text, "Critical Error!  Could not initialize No.Such.");
  EXPECT_EQ(boxes[0].icon, Icon::Critical);
  EXPECT_EQ(boxes[0].buttons, plat::ui::Buttons::OK);
  // After it reports, CreateObjectLogged leaves no pending error behind.
  EXPECT_EQ(pendingError().number, 0) << "cleared";
}

TEST_F(CvGlobalTest, CreateObjectLoggedFlagsSilenceTheBoxAndTheLog) {
  // With true then false the log line is still written but no box appears. The next call, with
  // false then true, does the opposite.
  EXPECT_FALSE(CreateObjectLogged("No.Such", true, false));
  EXPECT_EQ(debug.count("ERROR: Creating Object: No.Such"), 1);
  EXPECT_TRUE(ui->messages().empty());
  // Clearing the capture lets the second call be judged on its own lines.
  debug.clear();
  EXPECT_FALSE(CreateObjectLogged("No.Such", false, true));
  EXPECT_TRUE(debug.lines().empty());
  EXPECT_EQ(ui->messages().size(), 1u);
}

TEST_F(CvGlobalTest, CreateObjectLoggedSuccessIsLogged) {
  automation::Ref<automation::Object> counter = CreateObjectLogged("CorvaneSample.Counter");
  ASSERT_TRUE(counter);
  // A fresh counter answers 2 after one Increment by 2, which shows that the created object is
  // live.
  EXPECT_EQ(counter->call("Increment", std::int16_t{2}).toInt32(), 2);
  EXPECT_EQ(debug.count("Object created successful: CorvaneSample.Counter"), 1);
  EXPECT_TRUE(ui->shown().empty());
}

TEST_F(CvGlobalTest, ReportErrorShowsAndClearsThePendingError) {
  // With nothing pending, ReportError neither logs nor shows anything.
  ReportError("Nothing");
  EXPECT_TRUE(ui->shown().empty()) << "no error pending";
  try {
    throw automation::AutomationError(1001, "Unsupported value type");
  } catch (...) {
    // Records the thrown AutomationError (number 1001 and its text) as the pending error that
    // ReportError reads.
    capturePendingError();
  }
  ReportError("SaveProfile");
  // The format is "ERROR: <where> <number> <description>". The same text goes to the log and into
  // the box.
  const std::string text = "ERROR: SaveProfile 1001 Unsupported value type";
  EXPECT_EQ(debug.count(text), 1);
  std::vector<ScriptedUiServices::Shown> boxes = ui->messages();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, text);
  // ReportError titles its box with CvAppTitle, which the test support defines. CreateObjectLogged
  // used the fixed title "Corvane".
  EXPECT_EQ(boxes[0].title, "CvSharedTests");
  EXPECT_EQ(boxes[0].icon, Icon::None);
  // The first report cleared the pending error, so this call shows nothing.
  ReportError("Again");
  EXPECT_EQ(ui->messages().size(), 1u) << "cleared after the report";
}

TEST_F(CvGlobalTest, InterfaceInspection) {
  automation::Ref<automation::Object> counter = automation::CreateObject("CorvaneSample.Counter");
  EXPECT_EQ(ReturnInterfaceName(counter), "_Counter");
  EXPECT_EQ(ReturnInterfaceGUID(counter), "{6C0C7D2E-3F5B-4B8E-9D3A-2B51E1A0C002}");
  EXPECT_EQ(ReturnCOMRevisionNumber(counter), "1.0");
  EXPECT_TRUE(ui->shown().empty());

  // A null object yields "" and reports error 91 through the same ReportError path, so exactly one
  // box appears.
  EXPECT_EQ(ReturnInterfaceGUID(nullptr), "");
  std::vector<ScriptedUiServices::Shown> boxes = ui->messages();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "ERROR: ReturnInterfaceGUID 91 Object variable or With block variable not set");
}

TEST_F(CvGlobalTest, LogEntryAndClearCollection) {
  // Only the first argument reaches the debug output, as the whole line.
  LogEntry("one line", 2, "DEFAULT", "000000000000", "CvListString");
  EXPECT_EQ(debug.lines(), std::vector<std::string>{"one line"});
  CvCollection<std::string> items;
  for (const char* s : {"a", "b", "c"}) items.Add(s);
  EXPECT_TRUE(ClearCollection(items));
  EXPECT_EQ(items.Count(), 0);
  // Clearing a collection that is already empty still succeeds.
  EXPECT_TRUE(ClearCollection(items));
}

TEST_F(CvGlobalTest, WebAddressesAndWindowsGoThroughTheUiServices) {
  EXPECT_TRUE(OpenUrlInBrowser("https://example.org/help"));
  // Makes the next open request fail, which OpenUrlInBrowser turns into false and a logged error.
  ui->answerOpen(false);
  EXPECT_FALSE(OpenUrlInBrowser("https://example.org/down"));
  EXPECT_EQ(debug.count("ERROR: Opening web address: https://example.org/down"), 1);
  CloseWindowByHandle(1234);
  EXPECT_EQ(debug.count("Closing Dialog:1234"), 1);

  std::vector<ScriptedUiServices::Shown> shown = ui->shown();
  // The refused address is still recorded as shown, at index 1, so the close request is the third
  // entry.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].kind, ScriptedUiServices::Kind::WebAddress);
  EXPECT_EQ(shown[0].detail, "https://example.org/help");
  EXPECT_EQ(shown[2].kind, ScriptedUiServices::Kind::CloseWindow);
  EXPECT_EQ(shown[2].detail, "1234");
}

}  // namespace
}  // namespace cv
