// The watch for failed packaging runs (see PackagingFailureWatch.h).
#include "desktop/PackagingFailureWatch.h"

#include <utility>

namespace desktop {

PackagingFailureWatch::PackagingFailureWatch() {
  // The watch installs itself as the debug hook and keeps the previous hook, to forward every line
  // to it and to restore it on destruction.
  previous_ = plat::setDebugHook([this](const std::string& line) { see(line); });
}

PackagingFailureWatch::~PackagingFailureWatch() { plat::setDebugHook(std::move(previous_)); }

void PackagingFailureWatch::see(const std::string& line) {
  // rfind at position 0 tests whether the line starts with the prefix.
  if (line.rfind(kFailurePrefix, 0) == 0) {
    std::lock_guard<std::mutex> lock(mutex_);
    // sizeof counts the terminating NUL, hence the minus one.
    last_ = line.substr(sizeof kFailurePrefix - 1);
  }
  if (previous_) {
    previous_(line);
  } else {
    plat::debugOutputDefault(line.c_str());
  }
}

std::string PackagingFailureWatch::take() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Returns the reason and empties it in one step under the lock.
  return std::exchange(last_, std::string());
}

}  // namespace desktop
