// PackagingFailureWatch: keeps the reason of the last failed packaging run
// for the main window. The packaging server gives its caller only True or
// False and writes the build's failure text to the debug output
// ("sealCOM.Packager: Package failed: <text>"), and the packager control
// passes nothing on; so the window watches the debug output for that line.
// Every line still reaches the hook installed before, or the default
// destination.
#pragma once

#include <mutex>
#include <string>

#include "platform/DebugOutput.h"

namespace desktop {

class PackagingFailureWatch {
 public:
  static constexpr char kFailurePrefix[] = "sealCOM.Packager: Package failed: ";

  PackagingFailureWatch();
  ~PackagingFailureWatch();
  PackagingFailureWatch(const PackagingFailureWatch&) = delete;
  PackagingFailureWatch& operator=(const PackagingFailureWatch&) = delete;

  // The reason of the last failure seen since the previous call ("" when
  // none), and forgets it.
  std::string take();

 private:
  void see(const std::string& line);

  plat::DebugHook previous_;
  std::mutex mutex_;
  std::string last_;
};

}  // namespace desktop
