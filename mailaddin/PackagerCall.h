// The packaging call of both buttons: the packager dialog of the control
// library, created by ProgID ("CvCoreGUI.PackagerGUI") and driven by member
// name, modeless (RunPackager keeps the caller's messages running while it
// waits).
#pragma once

#include <optional>
#include <string>

namespace hxlolpi {

// |input| "" lets the user choose the files in the dialog; otherwise it is
// the file to secure, packaged to |input| + ".qlx" in body mode. Answers
// the package written, nothing when the dialog was cancelled, the
// packaging failed or the dialog could not be made (which was shown).
std::optional<std::string> runPackager(const std::string& input);

}  // namespace hxlolpi
