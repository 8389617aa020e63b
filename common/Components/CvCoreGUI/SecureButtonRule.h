// When the packager control's "Secure File(s)" button may be pressed, and
// what SecureFileButtonState answers its host.
#pragma once

#include <string>

namespace cv {

// Both boxes filled and the package path ending with ".qlx".
bool SecureButtonEnabled(const std::string& fileText, const std::string& saveInText);
// Both boxes filled (the host's menu command follows this).
bool SecureFileButtonStateOf(const std::string& fileText, const std::string& saveInText);

}  // namespace cv
