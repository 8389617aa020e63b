// ServiceStarter: starting the local packaging service on demand.
#include "ServiceStarter.h"

#include <limits.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/RetryOnInterrupt.h"

namespace {
// The running program's folder with a trailing '/', read from /proc/self/exe; empty when that
// fails, which leaves the candidates as relative names.
std::string selfDirectory() {
  char path[PATH_MAX];
  // readlink writes no terminating NUL; one byte is kept free for it.
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return std::string();
  path[n] = '\0';
  std::string full = path;
  // With no '/' at all, find_last_of gives npos, and npos + 1 wraps to 0, giving an empty string.
  return full.substr(0, full.find_last_of('/') + 1);
}

std::string findService() {
  std::string self = selfDirectory();
  for (const std::string& candidate :
       {self + "corvane-service", self + "../packservice/corvane-service"}) {
    if (access(candidate.c_str(), X_OK) == 0) {
      char resolved[PATH_MAX];
      // The resolved absolute path is what the caller reports; when realpath fails, the candidate
      // is kept as found.
      return realpath(candidate.c_str(), resolved) != nullptr ? std::string(resolved) : candidate;
    }
  }
  return "corvane-service";  // execvp searches PATH
}
}  // namespace

bool startPackagingService(std::string* started, std::string* error) {
  std::string program = findService();
  pid_t child = fork();
  if (child < 0) {
    *error = std::string("cannot start corvane-service: ") + std::strerror(errno);
    return false;
  }
  if (child == 0) {
    // The daemon mode returns once the service has registered.
    execlp(program.c_str(), program.c_str(), "--daemon", "--syslog", static_cast<char*>(nullptr));
    // Reached only when exec failed; the parent turns status 127 into "cannot find".
    _exit(127);
  }
  int status = 0;
  // The parent blocks until the child exits, so success is known before the build is retried.
  plat::retryOnInterrupt([&] { return waitpid(child, &status, 0); });
  // A child ended by a signal has no exit status to read.
  if (!WIFEXITED(status)) {
    *error = "corvane-service ended abnormally";
    return false;
  }
  switch (WEXITSTATUS(status)) {
    case 0:
    case 2:  // another service registered meanwhile: just as good
      *started = program;
      return true;
    case 127:
      *error = "cannot find the corvane-service program";
      return false;
    default:
      *error = "corvane-service could not start (exit status " +
               std::to_string(WEXITSTATUS(status)) + ")";
      return false;
  }
}
