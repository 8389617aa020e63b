// JobRun: one pack, check or show job, from its parsed options to its exit
// status.  The single commands and the batch workers run jobs the same way;
// only where the messages go differs (JobReport).
#pragma once

#include <cstdint>
#include <string>

#include "JobOptions.h"

enum ExitCode { kOk = 0, kBuildFailed = 1, kUsage = 2, kRefused = 3 };

// Where a job's messages go.  Texts come without the "sealpack: " prefix
// and without a trailing line end.
class JobReport {
 public:
  virtual ~JobReport() = default;
  // The job cannot run as given (exit status 2).
  virtual void usageError(const std::string& text) = 0;
  // Why the job failed (exit status 1 or 3).
  virtual void error(const std::string& text) = 0;
  // Something the job passes over or did on its own; it goes on.
  virtual void note(const std::string& text) = 0;
  // The command's own output (show's dump, check's verdict, the package
  // written), on standard output.
  virtual void output(const std::string& text) = 0;
  // --verbose: the job's settings as the engine has them, before a build.
  virtual void settings(const std::string& dump) = 0;
};

struct JobRunOptions {
  bool progressBar = false;  // a progress line on a terminal
  bool batch = false;        // a line of a batch: no terminal, no descriptors of its own
};

// Runs |command| ("pack", "check" or "show") for |job|.  For a pack that
// succeeds, |written| is the package's path and |contentBytes| what was
// secured.
int runJob(const char* command, const JobOptions& job, const JobRunOptions& options, JobReport& report,
           std::string* written, uint64_t* contentBytes);
