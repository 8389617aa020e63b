// BatchWorker: running the jobs of a batch (see the header).
#include "BatchWorker.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <exception>

#include "CSealEngine.h"
#include "JobLine.h"
#include "JobOptions.h"
#include "JobRun.h"

namespace {

// Collects what a job says instead of printing it: the batch prints every
// job's result as one line.
class CollectingReport : public JobReport {
 public:
  explicit CollectingReport(BatchResult& result) : result_(result) {}
  void usageError(const std::string& text) override { result_.errors.push_back(text); }
  void error(const std::string& text) override { result_.errors.push_back(text); }
  void note(const std::string& text) override { result_.notes.push_back(text); }
  void output(const std::string&) override {}
  void settings(const std::string&) override {}

 private:
  BatchResult& result_;
};

int runLine(const std::string& text, BatchResult& result) {
  std::vector<std::string> words;
  std::string error;
  if (!job_line::arguments(text, &words, &error)) {
    result.errors.push_back(error);
    return kUsage;
  }
  std::vector<char*> argv{const_cast<char*>("sealpack"), const_cast<char*>("pack")};
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  JobOptions job;
  bool help = false;
  if (!parseJobOptions(static_cast<int>(argv.size()) - 1, argv.data(), 2, &job, &help, &error)) {
    result.errors.push_back(error);
    return kUsage;
  }
  if (help) {
    result.errors.push_back("--help is no job");
    return kUsage;
  }
  CollectingReport report(result);
  JobRunOptions options;
  options.batch = true;
  return runJob("pack", job, options, report, &result.package, &result.contentBytes);
}

}  // namespace

BatchResult runBatchJob(const BatchJob& job) {
  BatchResult result;
  result.line = job.line;
  const auto start = std::chrono::steady_clock::now();
  try {
    result.status = runLine(job.text, result);
  } catch (const std::exception& e) {
    result.errors.push_back(std::string("the job could not be run: ") + e.what());
    result.status = kBuildFailed;
  }
  if (result.status != kOk) result.package.clear();
  result.microseconds = static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
  return result;
}

void runBatchWorker(int fd, pid_t batch) {
  ::signal(SIGINT, SIG_IGN);
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGTERM, SIG_DFL);
  ::signal(SIGHUP, SIG_DFL);
  // Orphaned by a batch that was killed outright, it stops too.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != batch) ::_exit(1);
  try {
    // Held for the worker's life, so that the engine log is opened once and
    // not for every job.
    CSealEngine keeper;
    BatchJob job;
    while (batch_message::receive(fd, &job)) {
      if (!batch_message::send(fd, runBatchJob(job))) break;
    }
  } catch (...) {
    // Nothing may leave this function: above it is the batch's own code.
    ::_exit(1);
  }
  // Never exit(): buffers and handlers inherited from the batch are its own.
  ::_exit(0);
}
