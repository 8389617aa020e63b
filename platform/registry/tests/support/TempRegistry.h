// A registry store of its own for one test: a fresh temporary folder,
// CORVANE_REGISTRY pointing into it, and the store closed before and after.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/registry/Registry.h"

namespace testsupport {

class TempRegistry {
 public:
  TempRegistry() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-reg-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    setenv("CORVANE_REGISTRY", file().c_str(), 1);
    plat::closeRegistryStore();
  }
  ~TempRegistry() {
    plat::closeRegistryStore();
    unsetenv("CORVANE_REGISTRY");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempRegistry(const TempRegistry&) = delete;
  TempRegistry& operator=(const TempRegistry&) = delete;

  const std::string& dir() const { return dir_; }
  std::string file() const { return dir_ + "/registry.db"; }

 private:
  std::string dir_;
};

}  // namespace testsupport
