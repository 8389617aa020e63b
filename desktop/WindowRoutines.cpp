// The window routines of the desktop program (see WindowRoutines.h).
#include "desktop/WindowRoutines.h"

#include <QMetaObject>
#include <QWidget>

#include "platform/DebugOutput.h"

namespace desktop {

void LogLine(const std::string& text) { plat::debugOutput(text); }

void CloseDialog(QWidget* window) {
  if (window == nullptr) return;
  // The cast prints the handle as an unsigned decimal, so the line reads "Closing Dialog:"
  // followed by the same digits std::to_string gives for winId().
  LogLine("Closing Dialog:" + std::to_string(static_cast<unsigned long long>(window->winId())));
  // Queued, so the close runs from the event loop after the current handler returns and goes
  // through the window's closeEvent, not inside the caller's stack.
  QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
}

void SetFormIconFromIconResource(long long hIcon, QWidget* window, const QIcon& icon) {
  if (window == nullptr) return;
  LogLine("Info: SetFormIconFromIconResource. HRESOURCE:" + std::to_string(hIcon) +
          " HWND:" + std::to_string(static_cast<unsigned long long>(window->winId())));
  window->setWindowIcon(icon);
}

QIcon programIcon() {
  // Built on the first call only and returned by value on each call after that.
  static const QIcon icon(QStringLiteral(":/corvane/corvane-packager.svg"));
  return icon;
}

}  // namespace desktop
