// sealpack: the command-line packager.  Subcommands set a packaging job on a
// CSealEngine and check, show or build it.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "CSealEngine.h"
#include "InputNames.h"
#include "InspectCommand.h"
#include "JobChecks.h"
#include "JobOptions.h"
#include "ProgressBar.h"
#include "ServiceStarter.h"
#include "URLStringException.h"
#include "Usage.h"
#include "tools/packreader/TextEscape.h"

namespace {
enum ExitCode { kOk = 0, kBuildFailed = 1, kUsage = 2, kRefused = 3 };

int usageError(const std::string& message, const char* command) {
  std::fprintf(stderr, "sealpack: %s\n", message.c_str());
  std::fprintf(stderr, "Try 'sealpack %s--help' for more information.\n",
               command != nullptr ? (std::string(command) + " ").c_str() : "");
  return kUsage;
}

// The engine's messages often end in line feeds of their own.
void printEngineError(const char* message) {
  std::string text = message;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  std::fprintf(stderr, "sealpack: %s\n", text.c_str());
}

const char kNoService[] = "Could not communicate to Corvane Service.";

uint64_t fileSize(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
}

// The bytes a build will encrypt, as far as the command line tells: the
// progress bar's 100 %.
uint64_t contentBytes(const JobOptions& job) {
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
int build(CSealEngine& engine, const JobOptions& job) {
  if (job.verbose) std::fputs(engine.configurationDump().c_str(), stderr);
  ProgressBar progress(contentBytes(job), !job.quiet);
  CSealEngine::setProgressCallback(&ProgressBar::callback, &progress);
  bool serviceStarted = false;
  while (true) {
    try {
      engine.createHexaloomFile(job.verbose);
      break;
    } catch (const PackagerException& e) {
      progress.finish();
      if (serviceStarted || std::strcmp(e.getMessage(), kNoService) != 0) {
        CSealEngine::setProgressCallback(nullptr, nullptr);
        printEngineError(e.getMessage());
        return kBuildFailed;
      }
      std::string program, error;
      if (!startPackagingService(&program, &error)) {
        CSealEngine::setProgressCallback(nullptr, nullptr);
        printEngineError(e.getMessage());
        std::fprintf(stderr, "sealpack: %s\n", error.c_str());
        return kBuildFailed;
      }
      if (!job.quiet) {
        std::fprintf(stderr, "sealpack: started the local packaging service (%s)\n", program.c_str());
      }
      serviceStarted = true;
    }
  }
  progress.finish();
  CSealEngine::setProgressCallback(nullptr, nullptr);
  // The engine names the path it wrote (default name, placeholders and the
  // .exe/.qlx switch applied).
  if (!job.quiet) std::printf("Package written: %s\n", engine.writtenPackageFile().c_str());
  return kOk;
}

// Warns of what the option string would silently pass over or read
// otherwise than written (a bad escape is refused later, with the engine's
// message).
void warnAboutOptionString(const std::string& options) {
  try {
    for (const std::string& note : CSealEngine::optionStringNotes(options.c_str())) {
      std::fprintf(stderr, "sealpack: warning: --options: %s\n", note.c_str());
    }
  } catch (const URLStringException&) {
  }
}

int runJob(const char* command, int argc, char** argv) {
  JobOptions job;
  bool help = false;
  std::string error;
  if (!parseJobOptions(argc, argv, 2, &job, &help, &error)) return usageError(error, command);
  if (help) {
    printJobUsage(stdout, command);
    return kOk;
  }
  const bool show = std::strcmp(command, "show") == 0;
  if (!show && !namesSomethingToPack(job)) {
    return usageError(std::string("nothing to ") + command +
                          ": give the files to secure (FILE..., --input FILE or --input-list FILE)",
                      command);
  }
  if (!job.options.empty()) warnAboutOptionString(job.options);
  if (!show && !checkJob(job, &error)) {
    std::fprintf(stderr, "sealpack: %s\n", error.c_str());
    return kRefused;
  }
  std::string password, passwordSource;
  if (!readJobPassword(job, &password, &passwordSource, &error)) {
    std::fprintf(stderr, "sealpack: %s\n", error.c_str());
    return kUsage;
  }
  if (!passwordSource.empty() && password.empty()) {
    // The engine reads an empty password as none at all.
    std::fprintf(stderr,
                 "sealpack: the password given with %s is empty: give the password, or leave out "
                 "every password option for a package without one\n",
                 passwordSource.c_str());
    return kRefused;
  }
  try {
    CSealEngine engine;
    try {
      applyJob(job, passwordSource.empty() ? nullptr : password.c_str(), engine);
      std::fill(password.begin(), password.end(), '\0');
    } catch (const PackagerException& e) {
      std::fill(password.begin(), password.end(), '\0');
      printEngineError(e.getMessage());
      return kRefused;
    }
    if (show) {
      std::fputs(engine.configurationDump().c_str(), stdout);
      return kOk;
    }
    try {
      engine.Validate();
    } catch (const PackagerException& e) {
      printEngineError(e.getMessage());
      return kRefused;
    }
    if (std::strcmp(command, "check") == 0) {
      if (!job.quiet) std::printf("The job's settings are valid.\n");
      if (job.verbose) std::fputs(engine.configurationDump().c_str(), stdout);
      return kOk;
    }
    return build(engine, job);
  } catch (const PackagerException& e) {
    printEngineError(e.getMessage());
    return kBuildFailed;
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    printMainUsage(stderr);
    return kUsage;
  }
  const char* command = argv[1];
  if (std::strcmp(command, "-h") == 0 || std::strcmp(command, "--help") == 0) {
    printMainUsage(stdout);
    return kOk;
  }
  if (std::strcmp(command, "--version") == 0) {
    CSealEngine engine;
    std::printf("sealpack (%s) %s\n", engine.getProduct(), engine.getVersion());
    return kOk;
  }
  if (std::strcmp(command, "help") == 0) {
    if (argc > 2 && std::strcmp(argv[2], "inspect") == 0) {
      char* helpArgs[] = {argv[0], argv[2], const_cast<char*>("--help")};
      return runInspect(3, helpArgs, 2);
    }
    if (argc > 2 && (std::strcmp(argv[2], "pack") == 0 || std::strcmp(argv[2], "check") == 0 ||
                     std::strcmp(argv[2], "show") == 0)) {
      printJobUsage(stdout, argv[2]);
    } else {
      printMainUsage(stdout);
    }
    return kOk;
  }
  if (std::strcmp(command, "pack") == 0 || std::strcmp(command, "check") == 0 ||
      std::strcmp(command, "show") == 0) {
    return runJob(command, argc, argv);
  }
  if (std::strcmp(command, "inspect") == 0) return runInspect(argc, argv, 2);
  return usageError("unknown command '" + textesc::excerpt(command) + "'", nullptr);
}
