// Test environment of the package tests: drive C and the user's state folder
// (XDG_STATE_HOME) are mapped into a fresh temporary folder, so the engine
// log and every Windows-form path of a test stay inside it.
#pragma once

#include <string>

// The native folder that drive C maps to during the tests.
const std::string& testDriveRoot();
// The engine log's native path.
std::string engineLogPath();
// The whole content of a native file ("" when it does not exist).
std::string readNativeFile(const std::string& path);
