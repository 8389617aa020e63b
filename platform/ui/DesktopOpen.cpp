// The desktop opener, started through a shell that puts it in the
// background: the shell answers at once, the opener is no child of ours (no
// zombie, no wait on an application that blocks), and posix_spawn is safe in
// a process with threads.
#include "platform/ui/DesktopOpen.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "platform/DebugOutput.h"
#include "platform/RetryOnInterrupt.h"

extern char** environ;

namespace plat::ui {

bool openWithDesktop(const std::string& target) {
  if (target.empty()) return false;
  static const char kScript[] =
      "command -v xdg-open >/dev/null 2>&1 || exit 127\n"
      "xdg-open \"$1\" </dev/null >/dev/null 2>&1 &\n";
  const char* argv[] = {"/bin/sh", "-c", kScript, "corvane-open", target.c_str(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ);
  if (rc != 0) {
    debugOutputF("open %s: cannot start the shell: %s", target.c_str(), std::strerror(rc));
    return false;
  }
  int status = 0;
  plat::retryOnInterrupt([&] { return waitpid(pid, &status, 0); });
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    debugOutputF("open %s: xdg-open %s", target.c_str(),
                 WIFEXITED(status) && WEXITSTATUS(status) == 127 ? "is not installed"
                                                                   : "could not be started");
    return false;
  }
  return true;
}

}  // namespace plat::ui
