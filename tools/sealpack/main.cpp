// sealpack: the command-line packager.  Subcommands set a packaging job on a
// CSealEngine and check, show or build it.
#include <cstdio>
#include <cstring>
#include <string>

#include "CSealEngine.h"
#include "JobOptions.h"
#include "Usage.h"

namespace {
enum ExitCode { kOk = 0, kBuildFailed = 1, kUsage = 2, kRefused = 3 };

int usageError(const std::string& message, const char* command) {
  std::fprintf(stderr, "sealpack: %s\n", message.c_str());
  std::fprintf(stderr, "Try 'sealpack %s--help' for more information.\n",
               command != nullptr ? (std::string(command) + " ").c_str() : "");
  return kUsage;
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
  try {
    CSealEngine engine;
    try {
      if (!applyJob(job, engine, &error)) {
        std::fprintf(stderr, "sealpack: %s\n", error.c_str());
        return kUsage;
      }
    } catch (const PackagerException& e) {
      std::fprintf(stderr, "sealpack: %s\n", e.getMessage());
      return kRefused;
    }
    if (std::strcmp(command, "show") == 0) {
      std::fputs(engine.configurationDump().c_str(), stdout);
      return kOk;
    }
    try {
      engine.Validate();
    } catch (const PackagerException& e) {
      std::fprintf(stderr, "sealpack: %s\n", e.getMessage());
      return kRefused;
    }
    if (std::strcmp(command, "check") == 0) {
      if (!job.quiet) std::printf("The job's settings are valid.\n");
      if (job.verbose) std::fputs(engine.configurationDump().c_str(), stdout);
      return kOk;
    }
    engine.createHexaloomFile(job.verbose);
    if (!job.quiet) std::printf("Package written: %s\n", job.output.c_str());
    return kOk;
  } catch (const PackagerException& e) {
    std::fprintf(stderr, "sealpack: %s\n", e.getMessage());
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
  return usageError(std::string("unknown command '") + command + "'", nullptr);
}
