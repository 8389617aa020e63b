// sealpack: the command-line packager.  Subcommands set a packaging job on a
// CSealEngine and check, show or build it.
#include <cstdio>
#include <cstring>
#include <string>

#include "BatchCommand.h"
#include "CSealEngine.h"
#include "InspectCommand.h"
#include "JobOptions.h"
#include "JobRun.h"
#include "Usage.h"
#include "tools/packreader/TextEscape.h"

namespace {
// Prints the message and a hint naming the command's help, such as "Try 'sealpack pack --help'",
// or "Try 'sealpack --help'" when |command| is null; returns kUsage so callers can return it
// directly.
int usageError(const std::string& message, const char* command) {
  std::fprintf(stderr, "sealpack: %s\n", message.c_str());
  std::fprintf(stderr, "Try 'sealpack %s--help' for more information.\n",
               command != nullptr ? (std::string(command) + " ").c_str() : "");
  return kUsage;
}

// The messages of a job run from the command line: straight to the
// terminal.
class TerminalReport : public JobReport {
 public:
  explicit TerminalReport(const char* command) : command_(command) {}
  // The :: prefix reaches the free function, which the member of the same name would otherwise
  // hide.
  void usageError(const std::string& text) override { ::usageError(text, command_); }
  void error(const std::string& text) override { std::fprintf(stderr, "sealpack: %s\n", text.c_str()); }
  void note(const std::string& text) override { std::fprintf(stderr, "sealpack: %s\n", text.c_str()); }
  void output(const std::string& text) override { std::fputs(text.c_str(), stdout); }
  // The settings dump goes to standard error, so standard output carries only the command's own
  // output.
  void settings(const std::string& dump) override { std::fputs(dump.c_str(), stderr); }

 private:
  const char* command_;
};

int runCommandLineJob(const char* command, int argc, char** argv) {
  JobOptions job;
  bool help = false;
  std::string error;
  // Options start at argv[2], after the program name and the command.
  if (!parseJobOptions(argc, argv, 2, &job, &help, &error)) return usageError(error, command);
  if (help) {
    printJobUsage(stdout, command);
    return kOk;
  }
  TerminalReport report(command);
  JobRunOptions options;
  // A progress bar is only requested here; ProgressBar still needs a terminal on standard error,
  // and build turns it off for --quiet.
  options.progressBar = true;
  std::string written;
  uint64_t contentBytes = 0;
  // The written path and byte count are not needed by a single command line job and are dropped.
  return runJob(command, job, options, report, &written, &contentBytes);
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
    // An engine is created only to ask it for its product and version.
    CSealEngine engine;
    std::printf("sealpack (%s) %s\n", engine.getProduct(), engine.getVersion());
    return kOk;
  }
  if (std::strcmp(command, "help") == 0) {
    if (argc > 2 && std::strcmp(argv[2], "inspect") == 0) {
      // Builds the argument list of "sealpack inspect --help", so inspect prints its own help
      // through its normal option parsing.
      char* helpArgs[] = {argv[0], argv[2], const_cast<char*>("--help")};
      return runInspect(3, helpArgs, 2);
    }
    if (argc > 2 && std::strcmp(argv[2], "batch") == 0) {
      printBatchUsage(stdout);
      return kOk;
    }
    if (argc > 2 && (std::strcmp(argv[2], "pack") == 0 || std::strcmp(argv[2], "check") == 0 ||
                     std::strcmp(argv[2], "show") == 0)) {
      printJobUsage(stdout, argv[2]);
    } else {
      // An unknown help topic falls back to the main help and still exits with 0.
      printMainUsage(stdout);
    }
    return kOk;
  }
  if (std::strcmp(command, "pack") == 0 || std::strcmp(command, "check") == 0 ||
      std::strcmp(command, "show") == 0) {
    return runCommandLineJob(command, argc, argv);
  }
  if (std::strcmp(command, "inspect") == 0) return runInspect(argc, argv, 2);
  if (std::strcmp(command, "batch") == 0) return runBatch(argc, argv, 2);
  // No command hint is given here, since the command itself is not known.
  return usageError("unknown command '" + textesc::excerpt(command) + "'", nullptr);
}
