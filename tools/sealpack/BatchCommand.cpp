// BatchCommand: the batch and its worker processes (see the header).
#include "BatchCommand.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "BatchMessage.h"
#include "BatchProgress.h"
#include "BatchResults.h"
#include "BatchWorker.h"
#include "JobFile.h"
#include "platform/RetryOnInterrupt.h"
#include "tools/packreader/TextEscape.h"

namespace {

// Runs a job file on a pool of forked worker processes. runBatch parses the options, opens the
// jobs and sizes the pool. Batch::run then starts each worker on its own socket pair, hands each
// idle worker one job line at a time, and polls the busy ones for results. A worker that dies
// during a job is reported as a failure for that line and replaced; a worker with no job left has
// its socket closed so it ends. The signal handler only records the first signal and writes to the
// wake pipe, and the loops check that flag to stop handing out work.
enum BatchExit { kAllDone = 0, kSomeFailed = 1, kBatchUsage = 2 };

// The service's channels have 20 slots; each worker holds at most one at a
// time on each, and other clients of the service need theirs.
constexpr int kMaxWorkers = 16;

// Only the first signal is kept; runBatch turns it into exit status 128 + N.
volatile sig_atomic_t g_stopSignal = 0;
// The write end of the wake pipe. It is set before the handlers are installed, so the handler
// never writes to -1.
int g_wakeFd = -1;

void onStopSignal(int signal) {
  if (g_stopSignal == 0) g_stopSignal = signal;
  // write may change errno, which the interrupted code may still need. The pipe is non-blocking,
  // so when it is full the byte is dropped instead of the handler hanging.
  const int saved = errno;
  const char byte = 1;
  ssize_t ignored = ::write(g_wakeFd, &byte, 1);
  (void)ignored;
  errno = saved;
}

struct Options {
  int workers = 0;  // 0: one per core
  bool json = false;
  bool quiet = false;
  std::string jobFile;
};

int usageError(const std::string& message) {
  std::fprintf(stderr, "sealpack: %s\n", message.c_str());
  std::fprintf(stderr, "Try 'sealpack batch --help' for more information.\n");
  return kBatchUsage;
}

// Accepts the whole text only as a base-10 number from 1 to kMaxWorkers, so "", "4x", "0", "17"
// and values that overflow long are all refused.
bool parseWorkers(const std::string& text, int* workers) {
  char* end = nullptr;
  errno = 0;
  long n = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || n < 1 || n > kMaxWorkers) return false;
  *workers = static_cast<int>(n);
  return true;
}

// 0 to go on, else the exit status; |help| for --help.
int parseOptions(int argc, char** argv, int first, Options* options, bool* help) {
  *help = false;
  // After "--", every word, even one starting with '-', is taken as the job file.
  bool positional = false;
  for (int i = first; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string workers;
    if (!positional && (arg == "-j" || arg == "--jobs")) {
      if (i + 1 >= argc) return usageError("option " + textesc::quoted(arg) + " needs a value");
      workers = argv[++i];
    } else if (!positional && arg.rfind("--jobs=", 0) == 0) {
      workers = arg.substr(7);
    } else if (!positional && arg.size() > 2 && arg.rfind("-j", 0) == 0) {
      workers = arg.substr(2);
    } else if (!positional && arg == "--json") {
      options->json = true;
      continue;
    } else if (!positional && (arg == "-q" || arg == "--quiet")) {
      options->quiet = true;
      continue;
    } else if (!positional && (arg == "-h" || arg == "--help")) {
      *help = true;
      return 0;
    } else if (!positional && arg == "--") {
      positional = true;
      continue;
    } else if (!positional && arg.size() > 1 && arg[0] == '-') {
      return usageError("unknown option " + textesc::quoted(arg));
    } else {
      if (!options->jobFile.empty()) return usageError("give one job file (or - for standard input)");
      options->jobFile = arg;
      continue;
    }
    if (!parseWorkers(workers, &options->workers)) {
      return usageError("-j needs a number of workers from 1 to " + std::to_string(kMaxWorkers) + ", not " +
                        textesc::quoted(workers));
    }
  }
  if (options->jobFile.empty()) return usageError("no job file: give its name (or - for standard input)");
  return 0;
}

int coreCount() {
  cpu_set_t set;
  // The affinity mask counts only the cores this process may run on; the online count, then 1, are
  // the fallbacks.
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  long n = ::sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

struct Worker {
  pid_t pid = -1;     // -1 once reaped
  int fd = -1;        // -1 once closed
  bool busy = false;
  uint64_t line = 0;  // the job it runs
};

class Batch {
 public:
  Batch(JobFile& jobs, BatchResults& results, int wake) : jobs_(jobs), results_(results), wake_(wake) {}

  // Runs the jobs to their end or until a stop signal; answers false when a
  // worker could not be started.
  bool run(int workers);
  // Ends and reaps every worker (after a stop signal).
  void stop();
  bool readFailed(std::string* error) const { return jobs_.failed(error); }

 private:
  bool spawn(Worker& worker);
  void feed(Worker& worker);
  void retire(Worker& worker);
  int reap(Worker& worker);
  void workerEnded(Worker& worker);
  bool anyBusy() const;

  JobFile& jobs_;
  BatchResults& results_;
  int wake_;
  std::vector<Worker> pool_;
  // Cleared when the job file is exhausted or a replacement worker cannot start; after that, idle
  // workers are let go instead of fed.
  bool more_ = true;  // the job file may hold more jobs
};

bool Batch::spawn(Worker& worker) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
  // Output still buffered in stdio would otherwise be copied into the child and written twice.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t batch = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pair[0]);
    ::close(pair[1]);
    return false;
  }
  if (pid == 0) {
    // The other workers' sockets would keep them from seeing the batch end.
    for (const Worker& other : pool_) {
      if (other.fd >= 0) ::close(other.fd);
    }
    ::close(pair[0]);
    ::close(wake_);
    runBatchWorker(pair[1], batch);
  }
  ::close(pair[1]);
  worker.pid = pid;
  worker.fd = pair[0];
  worker.busy = false;
  return true;
}

// Hands |worker| the next job, or, when there is none, lets it go.
void Batch::feed(Worker& worker) {
  std::string line;
  uint64_t number = 0;
  bool tooLong = false;
  // Loops so that over-long lines are reported without using the worker. It stops once the worker
  // holds a job, the file is exhausted, or a stop signal has come.
  while (more_ && !worker.busy && g_stopSignal == 0) {
    if (!jobs_.next(&line, &number, &tooLong)) {
      more_ = false;
      break;
    }
    if (tooLong) {
      BatchResult result;
      result.line = number;
      result.status = 2;
      result.errors.push_back("the line is longer than " + std::to_string(JobFile::kMaxLine) + " bytes");
      results_.add(result);
      continue;
    }
    // At most two sends. When the first fails, the dead worker is reaped, a new one is spawned in
    // the same slot, and the job goes to it; if that spawn fails, the job is not sent.
    for (int attempt = 0; attempt < 2 && !worker.busy; ++attempt) {
      if (batch_message::send(worker.fd, BatchJob{number, line})) {
        worker.busy = true;
        worker.line = number;
      } else {
        // It died between jobs: a new one takes the job.
        reap(worker);
        if (!spawn(worker)) break;
      }
    }
    if (!worker.busy) {
      BatchResult result;
      result.line = number;
      result.status = 1;
      result.errors.push_back("no worker process could be started: " + std::string(std::strerror(errno)));
      results_.add(result);
    }
  }
  // With no job to give, the socket is closed so the worker reads the end and exits; its pid stays
  // until it is reaped.
  if (!worker.busy) retire(worker);
}

void Batch::retire(Worker& worker) {
  if (worker.fd >= 0) ::close(worker.fd);  // the worker ends when it reads the end
  worker.fd = -1;
}

// Closing the socket first lets a worker waiting for a job see the end and exit, so waitpid does
// not wait forever. The wait is retried when a signal interrupts it, and the result is the wait
// status, or 0 when there is no process.
int Batch::reap(Worker& worker) {
  retire(worker);
  int status = 0;
  if (worker.pid > 0) {
    plat::retryOnInterrupt([&] { return ::waitpid(worker.pid, &status, 0); });
  }
  worker.pid = -1;
  return status;
}

// The worker's socket ended while it ran a job: it died.
void Batch::workerEnded(Worker& worker) {
  const int status = reap(worker);
  BatchResult result;
  result.line = worker.line;
  result.status = 1;
  // For example, a worker killed by SIGKILL is reported as "ended by SIGKILL".
  if (WIFSIGNALED(status)) {
    const char* name = sigabbrev_np(WTERMSIG(status));
    result.errors.push_back(std::string("the worker process was ended by SIG") + (name != nullptr ? name : "?"));
  } else {
    result.errors.push_back("the worker process ended unexpectedly (exit status " +
                            std::to_string(WEXITSTATUS(status)) + ")");
  }
  worker.busy = false;
  results_.add(result);
  // If no replacement starts, more_ is cleared and this slot keeps pid -1, so it is not fed again.
  if (more_ && g_stopSignal == 0 && !spawn(worker)) more_ = false;
}

bool Batch::anyBusy() const {
  for (const Worker& worker : pool_) {
    if (worker.busy) return true;
  }
  return false;
}

bool Batch::run(int workers) {
  // If the first worker cannot start, the batch fails. A later failure leaves that slot and the
  // ones after it with pid -1, so they are never fed or polled.
  pool_.resize(static_cast<size_t>(workers));
  for (Worker& worker : pool_) {
    if (!spawn(worker)) {
      if (&worker == &pool_.front()) return false;
      break;  // go on with those that started
    }
  }
  for (Worker& worker : pool_) {
    if (worker.pid > 0) feed(worker);
  }
  std::vector<pollfd> fds;
  std::vector<Worker*> owners;
  while (g_stopSignal == 0 && anyBusy()) {
    // Rebuilt each round: slot 0 is the wake pipe, then one slot per busy worker, with |owners|
    // kept in step so slot i maps back to its worker.
    fds.assign(1, pollfd{wake_, POLLIN, 0});
    owners.assign(1, nullptr);
    for (Worker& worker : pool_) {
      if (!worker.busy) continue;
      fds.push_back(pollfd{worker.fd, POLLIN, 0});
      owners.push_back(&worker);
    }
    // EINTR means a signal arrived, and the loop condition then sees g_stopSignal.
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // Slot 0 is skipped because the wake byte is never read; it only makes poll return so the stop
    // flag gets checked.
    for (size_t i = 1; i < fds.size() && g_stopSignal == 0; ++i) {
      // A dead worker's socket shows activity here too; receive then fails and workerEnded takes
      // over.
      if (fds[i].revents == 0) continue;
      Worker& worker = *owners[i];
      BatchResult result;
      if (batch_message::receive(worker.fd, &result)) {
        worker.busy = false;
        results_.add(result);
      } else {
        workerEnded(worker);
      }
      if (worker.pid > 0) feed(worker);
    }
  }
  if (g_stopSignal == 0) {
    // After a stop signal the workers are left to stop(), which runBatch calls.
    for (Worker& worker : pool_) reap(worker);
  }
  return true;
}

void Batch::stop() {
  for (Worker& worker : pool_) {
    // SIGTERM ends workers still busy with a job; the reap below closes each socket and waits for
    // the process.
    if (worker.pid > 0) ::kill(worker.pid, SIGTERM);
  }
  for (Worker& worker : pool_) reap(worker);
}

void installStopSignals() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

}  // namespace

void printBatchUsage(FILE* out) {
  std::fprintf(out,
               "Usage: sealpack batch [options] JOBS\n"
               "\n"
               "Build the packages of the job file JOBS (- for standard input) on several\n"
               "worker processes.  Each line is one job: the arguments 'sealpack pack' takes,\n"
               "split as a shell splits words (quotes and backslashes, no expansion), or one\n"
               "option string.  Blank lines and lines starting with # are skipped.  Example:\n"
               "\n"
               "  -o /out/a.qlx --print --password-file /keys/pw /docs/a.pdf\n"
               "  -o '/out/my report.qlx' --encrypt-only '/docs/my report.pdf'\n"
               "  inputfile=/docs/c.pdf&packagefile=/out/c.qlx&enableprint=1\n"
               "\n"
               "Options:\n"
               "  -j, --jobs N   run N workers (1 to %d; default: one per core, %d here)\n"
               "      --json     print each result as one JSON object\n"
               "  -q, --quiet    print only failed jobs, warnings and, after a failure, the summary\n"
               "  -h, --help     show this text\n"
               "\n"
               "Each job prints one line on standard output as it ends, \"line N: written PATH\" or\n"
               "\"line N: failed (status S): MESSAGE\" (S is the status 'sealpack pack' would\n"
               "exit with); with --json {\"line\", \"ok\", \"exitStatus\", \"package\" or \"error\",\n"
               "\"bytes\", \"seconds\", \"notes\"}.  A summary follows on standard error, and a\n"
               "progress line shows on a terminal.  A job that fails does not stop the others.\n"
               "Passwords are given with --password-file (or --password); --password-fd and\n"
               "--ask-password cannot be used in a batch.  Ctrl-C stops the batch: no further\n"
               "job starts and the packages being built are dropped, so no partial file is left.\n"
               "\n"
               "Exit status: 0 every job succeeded, 1 a job failed, 2 usage error, 128+N when\n"
               "stopped by signal N.\n",
               kMaxWorkers, std::min(coreCount(), kMaxWorkers));
}

int runBatch(int argc, char** argv, int first) {
  Options options;
  bool help = false;
  if (int status = parseOptions(argc, argv, first, &options, &help); status != 0) return status;
  if (help) {
    printBatchUsage(stdout);
    return kAllDone;
  }
  JobFile jobs;
  std::string error;
  if (!jobs.open(options.jobFile, &error)) {
    std::fprintf(stderr, "sealpack: %s\n", error.c_str());
    return kBatchUsage;
  }
  // A negative count is treated as unknown and leaves the chosen worker count unchanged. Otherwise
  // no more workers start than there are jobs: 3 jobs on 8 cores give 3 workers, and 0 jobs give
  // 1.
  const int64_t total = jobs.countJobs();
  int workers = options.workers > 0 ? options.workers : std::min(coreCount(), kMaxWorkers);
  if (total >= 0 && total < workers) workers = static_cast<int>(total > 0 ? total : 1);

  int wake[2];
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::fprintf(stderr, "sealpack: cannot start the batch: %s\n", std::strerror(errno));
    return kSomeFailed;
  }
  g_wakeFd = wake[1];
  installStopSignals();

  const auto start = std::chrono::steady_clock::now();
  BatchProgress progress(total, !options.quiet && !options.json);
  BatchResults results(options.json, options.quiet, progress);
  Batch batch(jobs, results, wake[0]);
  progress.show(0, 0, true);
  if (!batch.run(workers)) {
    progress.finish();
    std::fprintf(stderr, "sealpack: cannot start a worker process: %s\n", std::strerror(errno));
    return kSomeFailed;
  }
  if (g_stopSignal != 0) batch.stop();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  progress.finish();
  // Read once, so the summary and the exit status agree; SIGINT (2) gives 130.
  const int stopSignal = g_stopSignal;
  results.summary(stopSignal, total, seconds);
  if (stopSignal != 0) return 128 + stopSignal;
  // Checked after the results, so the jobs read before the error still count in the summary.
  if (batch.readFailed(&error)) {
    std::fprintf(stderr, "sealpack: %s: the jobs after the last one read were not run\n", error.c_str());
    return kSomeFailed;
  }
  return results.failed() > 0 ? kSomeFailed : kAllDone;
}
