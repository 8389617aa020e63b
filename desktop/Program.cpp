// The program's start (see Program.h).
#include "desktop/Program.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "desktop/FirstStart.h"
#include "desktop/UiScript.h"
#include "desktop/WindowRoutines.h"
#include "desktop/frmMain.h"
#include "platform/AppFolder.h"
#include "platform/automation/Automation.h"
#include "platform/ui/ScriptedUiServices.h"
#include "platform/ui/qt/QtUiServices.h"

namespace desktop {
namespace {

const char kUsage[] =
    "Usage: CorvanePackager [--version | --help]\n"
    "\n"
    "Shows the Corvane Desktop Packager window, in which documents are secured\n"
    "into packages. The program takes no other arguments (the window's toolkit\n"
    "options such as -platform excepted).\n"
    "\n"
    "On its first start the program registers the component libraries in its\n"
    "folder's lib/ in the user's registry store and records the install\n"
    "values. Environment: CORVANE_REGISTRY (the registry store file),\n"
    "CORVANE_APP_DIR (another application folder), CORVANE_DEBUG=1 (the debug\n"
    "output on standard error), CORVANE_UI_SCRIPT (a scripted run, for tests\n"
    "and screenshots).\n";

}  // namespace

int RunCorvanePackager(int argc, char** argv) {
  // Checked before QApplication exists, so these options work without a display. The first match
  // decides.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("CorvanePackager %s (recorded as %s)\n", CORVANE_PROJECT_VERSION,
                  CORVANE_PACKAGER_VERSION_TEXT);
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }

  std::string error;
  // No script variable gives a null script and leaves the error empty. An unreadable or invalid
  // script ends the program with status 2 before any window opens.
  std::unique_ptr<UiScript> script = UiScript::fromEnvironment(&error);
  if (!error.empty()) {
    std::fprintf(stderr, "CorvanePackager: %s\n", error.c_str());
    return 2;
  }

  // QApplication removes its own options, such as -platform, from argc and argv. Whatever remains
  // is unknown.
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("CorvanePackager"));
  QApplication::setDesktopFileName(QStringLiteral("corvane-packager"));
  QApplication::setWindowIcon(programIcon());
  // Only the first leftover argument is reported before the program exits with status 2.
  for (int i = 1; i < argc; ++i) {
    std::fprintf(stderr, "CorvanePackager: unknown argument %s\n%s", argv[i], kUsage);
    return 2;
  }
  // A scripted run answers message boxes and dialogs from the script instead of showing Qt
  // dialogs.
  if (script) {
    plat::ui::installUiServices(script->services());
  } else {
    plat::ui::installQtUiServices();
  }

  // The result is not used; each step reports itself on the debug output.
  RegisterShippedComponents(plat::applicationFolder(), CORVANE_PACKAGER_VERSION_TEXT);

  int status = 0;
  {
    // The window lives in its own scope so that it is destroyed before the script, the libraries
    // and the UI services are released.
    frmMain window;
    window.Form_Load();
    window.show();
    if (script) script->start(&window);
    status = QApplication::exec();
  }
  // The script's destructor reports its last messages, so it must run while its services are still
  // installed.
  script.reset();
  automation::FreeUnusedLibraries();
  plat::ui::installUiServices(nullptr);
  return status;
}

}  // namespace desktop
