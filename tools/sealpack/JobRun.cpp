// JobRun: a job's checks, settings and build (see the header).
#include "JobRun.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "CSealEngine.h"
#include "InputNames.h"
#include "JobChecks.h"
#include "ProgressBar.h"
#include "ServiceStarter.h"
#include "URLStringException.h"

namespace {

const char kNoService[] = "Could not communicate to Corvane Service.";

// The engine's messages often end in line feeds of their own.
std::string engineMessage(const char* message) {
  std::string text = message;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

uint64_t fileSize(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
}

// The bytes a build will encrypt, as far as the command line tells: the
// progress bar's 100 %.
uint64_t contentBytesOf(const JobOptions& job) {
  std::string base = job.baseDir;
  if (!base.empty() && base.back() != '/') base += '/';
  auto resolve = [&](const std::string& name) {
    return name.empty() || name[0] == '/' || base.empty() ? name : base + name;
  };
  uint64_t total = 0;
  if (!job.inputList.empty()) {
    if (fileSize(job.inputList) == 0) return 0;  // not a regular file (a FIFO would wait) or empty
    std::vector<std::string> names;
    readInputListNames(job.inputList, &names);
    for (const std::string& name : names) total += fileSize(resolve(name));
  } else if (job.inputs.size() == 1) {
    total = fileSize(job.inputs[0]);
  } else {
    for (const std::string& input : job.inputs) total += fileSize(resolve(input));
  }
  return total;
}

// Builds the package; when no packaging service runs, starts one and tries
// once more.
int build(CSealEngine& engine, const JobOptions& job, const JobRunOptions& options, JobReport& report,
          uint64_t contentBytes) {
  if (job.verbose && !options.batch) report.settings(engine.configurationDump());
  ProgressBar progress(contentBytes, options.progressBar && !job.quiet);
  CSealEngine::setProgressCallback(options.progressBar ? &ProgressBar::callback : nullptr,
                                   options.progressBar ? &progress : nullptr);
  bool serviceStarted = false;
  while (true) {
    try {
      engine.createHexaloomFile(job.verbose && !options.batch);
      break;
    } catch (const PackagerException& e) {
      progress.finish();
      if (serviceStarted || std::strcmp(e.getMessage(), kNoService) != 0) {
        CSealEngine::setProgressCallback(nullptr, nullptr);
        report.error(engineMessage(e.getMessage()));
        return kBuildFailed;
      }
      std::string program, error;
      if (!startPackagingService(&program, &error)) {
        CSealEngine::setProgressCallback(nullptr, nullptr);
        report.error(engineMessage(e.getMessage()));
        report.error(error);
        return kBuildFailed;
      }
      if (!job.quiet) report.note("started the local packaging service (" + program + ")");
      serviceStarted = true;
    }
  }
  progress.finish();
  CSealEngine::setProgressCallback(nullptr, nullptr);
  return kOk;
}

// Notes what the option string would silently pass over or read otherwise
// than written (a bad escape is refused later, with the engine's message).
void noteOptionString(const std::string& options, JobReport& report) {
  try {
    for (const std::string& note : CSealEngine::optionStringNotes(options.c_str())) {
      report.note("warning: --options: " + note);
    }
  } catch (const URLStringException&) {
  }
}

}  // namespace

int runJob(const char* command, const JobOptions& job, const JobRunOptions& options, JobReport& report,
           std::string* written, uint64_t* contentBytes) {
  written->clear();
  *contentBytes = 0;
  const bool show = std::strcmp(command, "show") == 0;
  if (!show && !namesSomethingToPack(job)) {
    report.usageError(std::string("nothing to ") + command +
                      ": give the files to secure (FILE..., --input FILE or --input-list FILE)");
    return kUsage;
  }
  if (options.batch && (job.passwordFd >= 0 || job.askPassword)) {
    // The batch's own input may be standard input, and no one answers a
    // prompt in the middle of a batch.
    report.usageError(std::string(job.askPassword ? "--ask-password" : "--password-fd") +
                      " cannot be used in a batch job: give --password-file FILE");
    return kUsage;
  }
  if (!job.options.empty()) noteOptionString(job.options, report);
  std::string error;
  if (!show && !checkJob(job, &error)) {
    report.error(error);
    return kRefused;
  }
  std::string password, passwordSource;
  if (!readJobPassword(job, &password, &passwordSource, &error)) {
    report.error(error);
    return kUsage;
  }
  if (!passwordSource.empty() && password.empty()) {
    // The engine reads an empty password as none at all.
    report.error("the password given with " + passwordSource +
                 " is empty: give the password, or leave out every password option for a package "
                 "without one");
    return kRefused;
  }
  try {
    CSealEngine engine;
    try {
      applyJob(job, passwordSource.empty() ? nullptr : password.c_str(), engine);
      std::fill(password.begin(), password.end(), '\0');
    } catch (const PackagerException& e) {
      std::fill(password.begin(), password.end(), '\0');
      report.error(engineMessage(e.getMessage()));
      return kRefused;
    }
    if (show) {
      report.output(engine.configurationDump());
      return kOk;
    }
    try {
      engine.Validate();
    } catch (const PackagerException& e) {
      report.error(engineMessage(e.getMessage()));
      return kRefused;
    }
    if (std::strcmp(command, "check") == 0) {
      if (!job.quiet) report.output("The job's settings are valid.\n");
      if (job.verbose) report.output(engine.configurationDump());
      return kOk;
    }
    const uint64_t bytes = contentBytesOf(job);
    int status = build(engine, job, options, report, bytes);
    if (status != kOk) return status;
    // The engine names the path it wrote (default name, placeholders and the
    // .exe/.qlx switch applied).
    *written = engine.writtenPackageFile();
    *contentBytes = bytes;
    if (!job.quiet) report.output("Package written: " + *written + "\n");
    return kOk;
  } catch (const PackagerException& e) {
    report.error(engineMessage(e.getMessage()));
    return kBuildFailed;
  }
}
