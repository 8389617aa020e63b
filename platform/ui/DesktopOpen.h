// Opening a file, folder or web address with the desktop's opener
// (xdg-open), without waiting for the application it starts.
#pragma once

#include <string>

namespace plat::ui {

// Starts "xdg-open |target|" in the background (found on PATH, its output
// discarded). True when the opener was found and started; the result of
// the opening itself goes to the debug output only when it cannot be
// started.
bool openWithDesktop(const std::string& target);

}  // namespace plat::ui
