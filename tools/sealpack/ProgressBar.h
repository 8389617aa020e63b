// ProgressBar: the progress line sealpack shows on a terminal while a
// package is built.  It stays silent when standard error is not a terminal,
// for small jobs (it appears only once a build has run for a moment) and
// with --quiet.
#pragma once

#include <chrono>
#include <cstdint>

class ProgressBar {
 public:
  ProgressBar(uint64_t totalBytes, bool enabled);
  ~ProgressBar();
  void update(uint64_t bytesDone);
  void finish();

  // Adapter for CSealEngine::setProgressCallback.
  static void callback(unsigned long long bytesDone, void* context);

 private:
  uint64_t total_;
  bool enabled_;
  bool shown_ = false;
  int lastPercent_ = -1;
  std::chrono::steady_clock::time_point start_;
};
