// A registry store of its own for one test: a fresh temporary folder,
// CORVANE_REGISTRY pointing into it, and the store closed before and after.
#pragma once

#include <stdlib.h>

#include <string>

#include "platform/registry/Registry.h"
#include "platform/testsupport/ScratchDir.h"

namespace testsupport {

class TempRegistry {
 public:
  TempRegistry() {
    dir_ = makeScratchFolder("reg");
    setenv("CORVANE_REGISTRY", file().c_str(), 1);
    plat::closeRegistryStore();
  }
  ~TempRegistry() {
    plat::closeRegistryStore();
    unsetenv("CORVANE_REGISTRY");
    removeTree(dir_);
  }
  TempRegistry(const TempRegistry&) = delete;
  TempRegistry& operator=(const TempRegistry&) = delete;

  const std::string& dir() const { return dir_; }
  std::string file() const { return dir_ + "/registry.db"; }

 private:
  std::string dir_;
};

}  // namespace testsupport
