// What the desktop program's tests share: files in a scratch folder, the component
// libraries of the build registered in the test's own registry store, and
// whether the packager control can be created there.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "desktop/frmMain.h"
#include "platform/automation/Automation.h"
#include "platform/automation/tests/support/ComponentLibrary.h"
#include "platform/testsupport/ScratchDir.h"

namespace testsupport {

// Writes |content| to |name| inside |dir|, making the folders between;
// the file's full path.
inline std::string writeIn(const ScratchDir& dir, const std::string& name,
                           const std::string& content) {
  std::filesystem::path path = std::filesystem::path(dir.path()) / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
  return path.string();
}

// Registers every component library of the build (components.list) in the
// current registry store; false when one fails.
inline bool registerBuildComponents() {
  std::ifstream list(std::string(CORVANE_BINARY_DIR) + "/components.list");
  bool ok = static_cast<bool>(list);
  for (std::string library; std::getline(list, library);) {
    if (library.empty()) continue;
    ok = callEntryPoint(library, "DllRegisterServer") == automation::S_OK && ok;
  }
  return ok;
}

// Whether the packager control can be created from the registered
// components (it is not part of every build yet).
inline bool packagerControlAvailable() {
  try {
    return automation::CreateObject(desktop::kPackagerControlProgId) != nullptr;
  } catch (const automation::AutomationError&) {
    return false;
  }
}

}  // namespace testsupport
