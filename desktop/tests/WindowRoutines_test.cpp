// The window routines: their debug-output lines, and the close request that
// reaches the window through its ordinary close path once the event loop
// runs.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QTest>
#include <QWidget>

#include <vector>

#include "desktop/WindowRoutines.h"
#include "platform/DebugOutput.h"
#include "platform/ui/qt/tests/support/QtTestApp.h"

namespace {

// Counts closeEvent calls so the test can check that the posted close arrived through the ordinary
// close path exactly once.
class Window : public QWidget {
 public:
  int closeEvents = 0;

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++closeEvents;
    QWidget::closeEvent(event);
  }
};

class WindowRoutinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::qtTestApp();
    // Each debug line is collected here; TearDown puts back the previous hook so later tests log
    // as before.
    previous = plat::setDebugHook([this](const std::string& line) { lines.push_back(line); });
  }
  void TearDown() override { plat::setDebugHook(std::move(previous)); }

  plat::DebugHook previous;
  std::vector<std::string> lines;
};

TEST_F(WindowRoutinesTest, CloseDialogLogsTheHandleAndClosesThroughTheEventLoop) {
  Window window;
  window.show();
  // Waits until the window is really shown, so the visibility checks below mean something.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  desktop::CloseDialog(&window);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Closing Dialog:" + std::to_string(window.winId()));
  // Right after CloseDialog the window must still be visible, which shows the close was queued
  // rather than done at once.
  EXPECT_TRUE(window.isVisible()) << "posted, not closed at once";
  // Keeps processing events until the queued close is delivered, failing if it never comes.
  QTRY_VERIFY(!window.isVisible());
  EXPECT_EQ(window.closeEvents, 1);
}

TEST_F(WindowRoutinesTest, SetFormIconLogsBothHandlesAndSetsTheIcon) {
  QWidget window;
  QPixmap red(16, 16);
  red.fill(Qt::red);
  // The handle is only logged; the icon given is the one the window gets.
  desktop::SetFormIconFromIconResource(4711, &window, QIcon(red));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Info: SetFormIconFromIconResource. HRESOURCE:4711 HWND:" +
                          std::to_string(window.winId()));
  // The centre pixel of a 16-pixel rendering must be red, showing the given icon was applied.
  EXPECT_EQ(window.windowIcon().pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));
  EXPECT_FALSE(desktop::programIcon().isNull()) << "the program's icon is built in";
}

}  // namespace
