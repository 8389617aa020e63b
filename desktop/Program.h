// The desktop program CorvanePackager: its start (main.cpp calls it).
#pragma once

namespace desktop {

// Handles --version and --help, makes the application, registers the
// components shipped beside the program on its first start, shows the main
// window and runs until it closes. Answers the exit status.
int RunCorvanePackager(int argc, char** argv);

}  // namespace desktop
