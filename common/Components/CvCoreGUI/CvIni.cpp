// CvIni: an INI file read and written whole (see CvIni.h).
#include "common/Components/CvCoreGUI/CvIni.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>

#include "common/Components/CvCoreGUI/IniText.h"
#include "platform/PlatformPath.h"
#include "platform/automation/AutomationError.h"
#include "platform/RetryOnInterrupt.h"

namespace cv {
namespace {

// Raises automation error 75 carrying the path and the reason. Being noreturn lets callers use it
// in a branch with nothing after it.
[[noreturn]] void fileError(const std::string& file, const std::string& reason) {
  throw automation::AutomationError(75, "Path/File access error: " + file + ": " + reason);
}

// Raises automation error 5 with the reason text.
[[noreturn]] void badArgument(const std::string& what) {
  throw automation::AutomationError(5, "Invalid procedure call or argument: " + what);
}

void checkNames(const std::string& section, const std::string& key) {
  // The section is checked before the key, so when both are bad the section's reason is the one
  // reported.
  if (auto reason = IniText::invalidSection(section)) badArgument(*reason);
  if (auto reason = IniText::invalidKey(key)) badArgument(*reason);
}

// The leading number of |text| as GetPrivateProfileInt reads it: blanks,
// a sign, decimal digits; 0 when there are none. Saturates far outside the
// 16-bit range so that the conversion reports the overflow.
long long leadingNumber(const std::string& text) {
  // For example, "  -12abc" gives -12, "+7" gives 7, and "abc" or "" gives 0.
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return 0;
  bool negative = false;
  if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
  long long n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Growth stops once n reaches 2^40. That is far past 32767, so Data still sees an overflow,
    // and long long cannot overflow.
    if (n < (1LL << 40)) n = n * 10 + (text[i] - '0');
  }
  return negative ? -n : n;
}

// |text| cut to |limit| bytes without splitting a UTF-8 character.
std::string cutText(std::string text, std::size_t limit) {
  // The text is cut at its first NUL before the length test.
  if (std::size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

}  // namespace

// Only the native path is stored; the file is read again on every call.
void CvIni::Create(const std::string& file) { file_ = plat::nativePath(file); }

std::string CvIni::readFile() const {
  if (file_.empty()) fileError("(no file)", "no settings file was given");
  // A missing file reads as empty text, so reads give defaults and the first SetText creates the
  // file. Opening non-blocking keeps a FIFO from hanging the open; the S_ISREG test then rejects
  // it.
  int fd = ::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::string();
    fileError(file_, std::strerror(errno));
  }
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    fileError(file_, "not a regular file");
  }
  if (std::size_t(st.st_size) > kMaxFileSize) {
    ::close(fd);
    fileError(file_, "larger than " + std::to_string(kMaxFileSize) + " bytes");
  }
  std::string text;
  char buffer[8192];
  for (;;) {
    ssize_t n = plat::retryOnInterrupt([&] { return ::read(fd, buffer, sizeof buffer); });
    if (n < 0) {
      int e = errno;
      ::close(fd);
      fileError(file_, std::strerror(e));
    }
    if (n == 0) break;
    text.append(buffer, std::size_t(n));
    // The size is checked again while reading because the file can grow after fstat.
    if (text.size() > kMaxFileSize) {
      ::close(fd);
      fileError(file_, "larger than " + std::to_string(kMaxFileSize) + " bytes");
    }
  }
  ::close(fd);
  return text;
}

void CvIni::writeFile(const std::string& text) const {
  // A link at the path stays a link: the file it names is replaced.
  std::string target = file_;
  struct stat st{};
  mode_t mode = 0600;
  // If the path is a link, the file the link names is written. That target's permission bits are
  // kept; a new file gets 0600.
  if (::lstat(file_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(file_.c_str(), nullptr)) {
      target = real;
      ::free(real);
    }
  }
  if (::stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;

  std::string::size_type slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  // The temporary file sits in the target's folder, so the rename stays within one filesystem.
  // mkstemp replaces the XXXXXX with a unique name.
  std::string temp = folder + "." + name + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) fileError(file_, std::string("cannot write in its folder: ") + std::strerror(errno));
  const char* p = text.data();
  std::size_t left = text.size();
  int error = 0;
  while (left > 0 && error == 0) {
    ssize_t n = plat::retryOnInterrupt([&] { return ::write(fd, p, left); });
    if (n < 0) error = errno;
    else p += n, left -= std::size_t(n);
  }
  // Order: write everything, set the mode, sync, close, then rename over the target. Only the
  // first error is kept. On any error the temporary file is removed and the target is left as it
  // was.
  if (error == 0 && ::fchmod(fd, mode) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    fileError(file_, std::strerror(error));
  }
}

std::int16_t CvIni::Data(const std::string& section, const std::string& key) const {
  std::optional<std::string> value = IniText(readFile()).value(section, key);
  // A missing key gives -1, which is in range, so the overflow branch only runs when a value
  // exists. A value of "40000" raises error 6.
  long long n = value ? leadingNumber(*value) : -1;
  if (n < INT16_MIN || n > INT16_MAX) {
    throw automation::AutomationError(6, "Overflow: " + section + "/" + key + " = " +
                                             cutText(*value, 40));
  }
  return std::int16_t(n);
}

void CvIni::SetData(const std::string& section, const std::string& key, std::int16_t value) {
  // Stored as decimal text through SetText, so the same checks and rewrite apply.
  SetText(section, key, std::to_string(value));
}

std::string CvIni::Text(const std::string& section, const std::string& key) const {
  std::optional<std::string> value = IniText(readFile()).value(section, key);
  // The value is cut to kMaxText bytes on a character boundary.
  return value ? cutText(*value, kMaxText) : std::string();
}

void CvIni::SetText(const std::string& section, const std::string& key, const std::string& value) {
  // Names and value are checked before the file is touched. The whole file is then read, changed
  // in memory and written back.
  checkNames(section, key);
  if (auto reason = IniText::invalidValue(value)) badArgument(*reason);
  IniText ini(readFile());
  ini.setValue(section, key, value);
  writeFile(ini.text());
}

}  // namespace cv
