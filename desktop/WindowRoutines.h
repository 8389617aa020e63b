// The window routines of the desktop program (modules CvGlobal and
// CvGlobalIcon): closing a window by a posted close request and setting a
// window's small icon, each with its line on the debug output.
#pragma once

#include <QIcon>
#include <string>

class QWidget;

namespace desktop {

// One line to the debug output (the program's log line: message only).
void LogLine(const std::string& text);

// Logs "Closing Dialog:" + the window's handle in decimal and posts a close
// request to the window (it closes through its ordinary close path once the
// current event is handled).
void CloseDialog(QWidget* window);

// Logs "Info: SetFormIconFromIconResource. HRESOURCE:" + hIcon + " HWND:" +
// the window's handle, then gives the window |icon|.
void SetFormIconFromIconResource(long long hIcon, QWidget* window, const QIcon& icon);

// The program's own icon (the scalable icon built into the program).
QIcon programIcon();

}  // namespace desktop
