// BatchResults: the result lines of a batch and its summary.
//
// Text: on standard output "line N: written PATH" or "line N: failed
// (status S): MESSAGE", the job's warnings on standard error as
// "sealpack: line N: TEXT".  JSON (--json): one object a line on standard
// output, {"line", "ok", "exitStatus", "package" or "error", "bytes",
// "seconds", "notes"}.  The summary goes to standard error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BatchMessage.h"
#include "BatchProgress.h"

class BatchResults {
 public:
  BatchResults(bool json, bool quiet, BatchProgress& progress);

  void add(const BatchResult& result);
  uint64_t written() const { return written_; }
  uint64_t failed() const { return failed_; }
  uint64_t done() const { return written_ + failed_; }
  // "sealpack: ..." with the counts; |interrupted| names the signal that
  // stopped the batch (0: it ran to its end); |total| -1 when not known.
  void summary(int interrupted, int64_t total, double seconds) const;

 private:
  bool json_;
  bool quiet_;
  BatchProgress& progress_;
  uint64_t written_ = 0;
  uint64_t failed_ = 0;
  std::vector<uint64_t> failedLines_;  // the lowest few, for the summary
};
