// PasswordSource: the opening password from a descriptor, a file or a prompt.
#include "PasswordSource.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/packreader/TextEscape.h"
#include "platform/RetryOnInterrupt.h"

namespace {
// The longest password accepted, in bytes; readLine stops with an error instead of letting a line
// without a line end grow without bound.
constexpr size_t kMaxPassword = 4096;

// Reads up to the first line end (or the end of input).
bool readLine(int fd, std::string* line, std::string* error, const std::string& source) {
  line->clear();
  char c;
  while (true) {
    // One byte per read, so nothing after the line end is taken from the descriptor or terminal
    // and the rest of the input stays unread.
    const ssize_t n = plat::retryOnInterrupt([&] { return read(fd, &c, 1); });
    if (n < 0) {
      *error = "cannot read the password from " + source + ": " + std::strerror(errno);
      return false;
    }
    // End of input ends the line too: a file without a final line feed still gives its text, and
    // empty input gives an empty password, which runJob refuses.
    if (n == 0 || c == '\n') break;
    // The check runs before each append, so 4096 bytes pass and a 4097th byte (a trailing '\r'
    // included) is refused.
    if (line->size() >= kMaxPassword) {
      *error = "the password from " + source + " is too long";
      return false;
    }
    line->push_back(c);
  }
  // One trailing carriage return is dropped, so a CRLF file gives the same password as an LF one.
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}
}  // namespace

bool readPasswordFromFd(int fd, std::string* password, std::string* error) {
  // Messages name the source as, for example, "descriptor 3"; the descriptor is left open for its
  // owner.
  return readLine(fd, password, error, "descriptor " + std::to_string(fd));
}

bool readPasswordFromFile(const std::string& path, std::string* password, std::string* error) {
  // O_CLOEXEC keeps this descriptor out of programs started later by fork and exec.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot open password file " + textesc::excerpt(path) + ": " + std::strerror(errno);
    return false;
  }
  bool ok = readLine(fd, password, error, textesc::excerpt(path));
  close(fd);
  return ok;
}

bool promptPassword(const char* prompt, std::string* password, std::string* error) {
  // The controlling terminal is opened directly, so the prompt works even when standard input and
  // output are redirected.
  int fd = open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    *error = "no terminal to ask for the password; use --password-fd or --password-file";
    return false;
  }
  termios saved{};
  // When tcgetattr fails, echo is neither turned off nor restored later.
  bool restore = tcgetattr(fd, &saved) == 0;
  if (restore) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH also discards anything typed before the prompt appears.
    tcsetattr(fd, TCSAFLUSH, &quiet);
  }
  ssize_t ignored = write(fd, prompt, std::strlen(prompt));
  (void)ignored;
  bool ok = readLine(fd, password, error, "the terminal");
  // Echo is restored whether or not the read succeeded.
  if (restore) tcsetattr(fd, TCSAFLUSH, &saved);
  // With echo off, the Enter key put no line feed on the screen, so one is written here.
  ignored = write(fd, "\n", 1);
  close(fd);
  return ok;
}
