// The one QApplication of a widget test program, made on first use on the
// offscreen platform (no display needed), and a helper that answers the
// next modal dialog from inside its event loop.
#pragma once

#include <stdlib.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// The leak checker of the sanitizer build passes over what the toolkit's
// platform libraries keep for the life of the process (font caches and the
// like); leaks of our own code are still reported.
extern "C" __attribute__((weak, used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libfreetype.so\nleak:libglib-2.0.so\n"
         "leak:libQt6Gui.so\nleak:libQt6Core.so\nleak:libQt6Widgets.so\n";
}

namespace testsupport {

inline QApplication& qtTestApp() {
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "corvane-widget-test";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  return *app;
}

// Runs |act| on the modal widget once one is shown (checked every 10 ms,
// for at most 5 s, then gives up so that a missing dialog fails the test
// rather than hanging it).
inline void whenModalShown(std::function<void(QWidget*)> act, int triesLeft = 500) {
  QTimer::singleShot(10, [act = std::move(act), triesLeft]() mutable {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      act(modal);
    } else if (triesLeft > 0) {
      whenModalShown(std::move(act), triesLeft - 1);
    }
  });
}

}  // namespace testsupport
