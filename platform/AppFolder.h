// The application folder: the folder of the running program, or
// $CORVANE_APP_DIR when it is set (tests, and hosts whose program lives
// elsewhere than their files). It holds "branding/", "docs/" and, when the
// user may write there, the settings file.
#pragma once

#include <string>

namespace plat {

// Native, without a trailing '/'; "." when the program's folder is unknown.
std::string applicationFolder();

// Whether the user may create and replace files in |folder|.
bool isWritableFolder(const std::string& folder);

}  // namespace plat
