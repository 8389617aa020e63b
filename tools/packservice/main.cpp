// corvane-service: the local packaging service.
//
// Answers the engine's supported-types request over the shared-memory
// channels with the extensions of a plain configuration file.  Runs in the
// foreground (default) or as a daemon, stops cleanly on SIGTERM or SIGINT and
// refuses to start while another live service is registered.
//
// Exit codes: 0 stopped normally, 1 usage, 2 another service is running,
// 3 any other failure.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/RetryOnInterrupt.h"
#include "platform/SupportedTypes.h"
#include "tools/packservice/PackService.h"
#include "tools/packservice/ServiceLog.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitUsage = 1;
constexpr int kExitAnotherService = 2;
constexpr int kExitFailure = 3;

volatile sig_atomic_t g_stop = 0;

void onStopSignal(int) { g_stop = 1; }

struct Options {
  bool daemon = false;
  bool syslog = false;
  std::string config;
};

void usage(FILE* out) {
  std::fprintf(out,
               "usage: corvane-service [--foreground | --daemon] [--config FILE] [--syslog]\n"
               "\n"
               "Answers the packaging engine's supported-types request over the shared-memory\n"
               "channels \"wPipe\" and \"rPipe\".\n"
               "\n"
               "  --foreground   stay attached to the terminal (default)\n"
               "  --daemon       detach and run in the background (logs to syslog)\n"
               "  --config FILE  the extension list, one per line (default: %s beside the\n"
               "                 program, else in etc/corvane of the install prefix, else\n"
               "                 %s/%s)\n"
               "  --syslog       log to syslog instead of standard error\n"
               "  --help         show this text\n"
               "\n"
               "CORVANE_SHM_PREFIX, when set, is put before the channel names; clients must use\n"
               "the same value.  Exit codes: 0 stopped, 1 usage, 2 another service is running,\n"
               "3 other failure.\n",
               supported_types::kFileName, supported_types::systemConfigDir(), supported_types::kFileName);
}

// 0 to go on, else the exit code.
int parseOptions(int argc, char** argv, Options& options, bool& help) {
  help = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--foreground") {
      options.daemon = false;
    } else if (arg == "--daemon") {
      options.daemon = true;
    } else if (arg == "--syslog") {
      options.syslog = true;
    } else if (arg == "--help" || arg == "-h") {
      help = true;
    } else if (arg == "--config" && i + 1 < argc) {
      options.config = argv[++i];
    } else if (arg.rfind("--config=", 0) == 0 && arg.size() > 9) {
      options.config = arg.substr(9);
    } else {
      std::fprintf(stderr, "corvane-service: unknown or incomplete option '%s'\n", arg.c_str());
      return kExitUsage;
    }
  }
  return 0;
}

std::string programDirectory() {
  char path[4096];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return std::string();
  std::string exe(path, static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

void installSignals() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGHUP, &ignore, nullptr);
}

// Detaches from the terminal.  The caller's process waits until the daemon
// has registered (or failed to) and leaves with the daemon's start code, so
// that "another service is running" still reaches whoever started it.
// Answers -1 in the daemon, with |report| the descriptor to send that code
// to; otherwise the exit code for the starting process.
int daemonize(int& report) {
  int fds[2];
  if (::pipe(fds) != 0) {
    service_log::error("cannot create a pipe: %s", std::strerror(errno));
    return kExitFailure;
  }
  pid_t child = ::fork();
  if (child < 0) {
    service_log::error("cannot fork: %s", std::strerror(errno));
    return kExitFailure;
  }
  if (child > 0) {
    ::close(fds[1]);
    unsigned char code = kExitFailure;
    const ssize_t n = plat::retryOnInterrupt([&] { return ::read(fds[0], &code, 1); });
    ::close(fds[0]);
    return n == 1 ? code : kExitFailure;
  }
  ::close(fds[0]);
  ::setsid();
  pid_t grandchild = ::fork();
  if (grandchild < 0) ::_exit(kExitFailure);
  if (grandchild > 0) ::_exit(kExitOk);  // the daemon is not a session leader
  if (::chdir("/") != 0) {
    // Staying in the start directory only keeps it busy.
  }
  ::umask(022);
  int null = ::open("/dev/null", O_RDWR);
  if (null >= 0) {
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    if (null > STDERR_FILENO) ::close(null);
  }
  // Descriptors inherited from the starter would keep its pipes and files
  // open for the daemon's whole life.  close_range() does it in two calls;
  // closing each possible descriptor takes tens of thousands.
  const unsigned keep = static_cast<unsigned>(fds[1]);
  const bool closed = (keep <= STDERR_FILENO + 1 || ::close_range(STDERR_FILENO + 1, keep - 1, 0) == 0) &&
                      ::close_range(keep + 1, ~0u, 0) == 0;
  if (!closed) {
    long maxFd = ::sysconf(_SC_OPEN_MAX);
    if (maxFd < 0 || maxFd > 65536) maxFd = 65536;
    for (int fd = STDERR_FILENO + 1; fd < maxFd; ++fd) {
      if (fd != fds[1]) ::close(fd);
    }
  }
  report = fds[1];
  return -1;
}

void sendReport(int& report, int code) {
  if (report < 0) return;
  unsigned char byte = static_cast<unsigned char>(code);
  plat::retryOnInterrupt([&] { return ::write(report, &byte, 1); });
  ::close(report);
  report = -1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  bool help = false;
  if (int code = parseOptions(argc, argv, options, help); code != 0) {
    usage(stderr);
    return code;
  }
  if (help) {
    usage(stdout);
    return kExitOk;
  }
  service_log::useSyslog(options.syslog);

  // Beside the program (a build's), the configuration folder of the prefix
  // the program is installed in, the one it was built for.
  const std::string programDir = programDirectory();
  std::string path =
      supported_types::locate(options.config, programDir, supported_types::systemConfigDir(),
                              supported_types::configDirOfPrefix(programDir, CORVANE_INSTALL_BINDIR));
  if (path.empty()) {
    service_log::error("no %s found beside the program or in %s; use --config FILE", supported_types::kFileName,
                       supported_types::systemConfigDir());
    return kExitFailure;
  }
  std::vector<std::string> types;
  std::vector<std::string> warnings;
  std::string error;
  if (!supported_types::load(path, types, &warnings, error)) {
    service_log::error("%s", error.c_str());
    return kExitFailure;
  }
  for (const std::string& warning : warnings) service_log::warning("%s: %s", path.c_str(), warning.c_str());
  if (types.empty()) service_log::warning("%s lists no file type; every build will be refused", path.c_str());

  int report = -1;
  if (options.daemon) {
    service_log::useSyslog(false);  // its socket does not survive the detaching
    int code = daemonize(report);
    if (code >= 0) return code;
    service_log::useSyslog(true);  // standard error is gone
  }
  installSignals();

  int exitCode = kExitOk;
  {
    PackService service(types);
    switch (service.start(error)) {
      case PackService::Start::kServing:
        sendReport(report, kExitOk);
        if (!service.run(g_stop)) exitCode = kExitAnotherService;
        service_log::info("stopping");
        break;
      case PackService::Start::kAnotherServiceRuns:
        service_log::error("not started: %s", error.c_str());
        exitCode = kExitAnotherService;
        break;
      case PackService::Start::kFailed:
        service_log::error("not started: %s", error.c_str());
        exitCode = kExitFailure;
        break;
    }
  }
  sendReport(report, exitCode);
  return exitCode;
}
