// Names that a termination signal removes (see RemoveOnSignal.h).
#include "platform/RemoveOnSignal.h"

#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>

namespace plat {

namespace {
constexpr int kSignals[] = {SIGHUP, SIGINT,  SIGQUIT, SIGTERM, SIGPIPE,
                            SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
constexpr int kSlots = 8;

// Read by the handler: a slot's path is complete before |used| is set.
struct Slot {
  volatile sig_atomic_t used;
  char path[PATH_MAX];
};
Slot gSlots[kSlots];

std::mutex gMutex;  // guards everything below (never taken by the handler)
int gRegistered = 0;
bool gInstalled[kSignalCount];
struct sigaction gPrevious[kSignalCount];

void onTermination(int signal) {
  const int savedErrno = errno;
  for (Slot& slot : gSlots) {
    if (slot.used) ::unlink(slot.path);
  }
  // SA_RESETHAND has put the default action back; the signal, raised again,
  // is held until this handler returns and then ends the process.
  ::raise(signal);
  errno = savedErrno;
}

void install() {
  for (int i = 0; i < kSignalCount; ++i) {
    gInstalled[i] = false;
    if (::sigaction(kSignals[i], nullptr, &gPrevious[i]) != 0) continue;
    const bool byDefault = (gPrevious[i].sa_flags & SA_SIGINFO) == 0 && gPrevious[i].sa_handler == SIG_DFL;
    if (!byDefault) continue;  // the program's own choice
    struct sigaction action = {};
    action.sa_handler = onTermination;
    sigemptyset(&action.sa_mask);
    for (int s : kSignals) sigaddset(&action.sa_mask, s);
    action.sa_flags = SA_RESETHAND;
    gInstalled[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
  }
}

void uninstall() {
  for (int i = 0; i < kSignalCount; ++i) {
    if (!gInstalled[i]) continue;
    struct sigaction current;
    // Put the previous action back unless someone replaced ours meanwhile.
    if (::sigaction(kSignals[i], nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
        current.sa_handler == onTermination) {
      ::sigaction(kSignals[i], &gPrevious[i], nullptr);
    }
    gInstalled[i] = false;
  }
}
}  // namespace

int removeOnSignal(const std::string& nativePath) {
  if (nativePath.empty() || nativePath.size() >= PATH_MAX) return -1;
  std::lock_guard<std::mutex> lock(gMutex);
  for (int i = 0; i < kSlots; ++i) {
    Slot& slot = gSlots[i];
    if (slot.used) continue;
    std::memcpy(slot.path, nativePath.c_str(), nativePath.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot.used = 1;
    if (gRegistered++ == 0) install();
    return i;
  }
  return -1;
}

void keepOnSignal(int registration) {
  if (registration < 0 || registration >= kSlots) return;
  std::lock_guard<std::mutex> lock(gMutex);
  if (!gSlots[registration].used) return;
  gSlots[registration].used = 0;
  if (--gRegistered == 0) uninstall();
}

TerminationSignalsHeld::TerminationSignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (int s : kSignals) sigaddset(&held, s);
  pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

TerminationSignalsHeld::~TerminationSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace plat
