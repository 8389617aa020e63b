// FirstStart: makes a copy of the program usable in the user's registry
// store on its first start. The component libraries shipped beside the
// program (its "lib" folder: symbolic links to the build's libraries in a
// build tree, the libraries themselves in an installed copy) are
// registered when the store does not name them as the servers of their
// classes, and the installation's values (install folder, packager
// version) are recorded when they differ - what corvane-regsvr and
// corvane-regsvr --install-values do. Each step says so on the debug
// output; a later start with everything in place changes nothing.
#pragma once

#include <string>
#include <vector>

namespace desktop {

struct FirstStartResult {
  std::vector<std::string> registered;  // libraries registered now (resolved paths)
  std::vector<std::string> failed;      // "<library>: <reason>"
  bool installValuesWritten = false;
};

// |appFolder|: the application folder (its "lib" folder holds the
// components); |versionText|: the packager version as recorded
// ("32.44.0001").
FirstStartResult RegisterShippedComponents(const std::string& appFolder,
                                           const std::string& versionText);

// The library paths (resolved) that the store names as in-process servers.
std::vector<std::string> RegisteredServerPaths();

}  // namespace desktop
