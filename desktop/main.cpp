// CorvanePackager: the desktop program (see Program.h).
#include "desktop/Program.h"

// The leak checker of the sanitizer build passes over what the toolkit's
// platform libraries keep for the life of the process.
extern "C" __attribute__((weak, used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libfreetype.so\nleak:libglib-2.0.so\n"
         "leak:libQt6Gui.so\nleak:libQt6Core.so\nleak:libQt6Widgets.so\n";
}

int main(int argc, char** argv) { return desktop::RunCorvanePackager(argc, argv); }
