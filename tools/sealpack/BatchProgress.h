// BatchProgress: the progress line of a batch on a terminal, over its jobs:
// how many have ended, how many of them failed.  It stays silent when
// standard error is not a terminal and with --quiet; the result lines are
// printed between its updates (clear() before, show() after).
#pragma once

#include <chrono>
#include <cstdint>

class BatchProgress {
 public:
  // |total| -1 when the number of jobs is not known beforehand.
  BatchProgress(int64_t total, bool enabled);
  ~BatchProgress();
  BatchProgress(const BatchProgress&) = delete;
  BatchProgress& operator=(const BatchProgress&) = delete;

  void clear();
  // Draws the line, at most a few times a second unless |now|.
  void show(uint64_t done, uint64_t failed, bool now = false);
  void finish();

 private:
  int64_t total_;
  bool enabled_;
  bool shown_ = false;
  uint64_t done_ = 0;
  uint64_t failed_ = 0;
  std::chrono::steady_clock::time_point lastDrawn_;
};
