// Test helpers for files in folders: every name that appears in a folder
// (inotify), and running a piece of a test as a user without privileges.
#pragma once

#include <grp.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// Records the names created in, linked into or moved into a folder while it
// lives.
class FolderWatch {
 public:
  explicit FolderWatch(const std::string& dir) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    inotify_add_watch(fd_, dir.c_str(), IN_CREATE | IN_MOVED_TO);
  }
  ~FolderWatch() { close(fd_); }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // The names that appeared so far, in order.
  std::vector<std::string> names() {
    alignas(inotify_event) char buffer[16384];
    ssize_t n;
    while ((n = read(fd_, buffer, sizeof buffer)) > 0) {
      for (char* at = buffer; at < buffer + n;) {
        const inotify_event* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len > 0) names_.emplace_back(event->name);
        at += sizeof(inotify_event) + event->len;
      }
    }
    return names_;
  }

 private:
  int fd_;
  std::vector<std::string> names_;
};

// Runs |body| (returning true for success) in a child process that is not
// privileged: as root the child becomes the user "nobody" (65534), so that
// permission checks apply.  True when the body succeeded.
template <typename Body>
bool asUnprivilegedUser(Body body) {
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
      _exit(2);
    }
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
