// The body file named after the subject (see BodyFile.h).
#include "mailaddin/BodyFile.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "platform/PlatformPath.h"
#include "platform/RetryOnInterrupt.h"

namespace hxlolpi {
namespace {

constexpr std::size_t kMaxNameBytes = 200;  // leaves room for " (99)" and the extension

// Repeats partial writes until all of |data| is written, or a write fails with something other
// than an interruption.
bool writeAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n =
        plat::retryOnInterrupt([&] { return write(fd, data.data() + done, data.size() - done); });
    if (n < 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string bodyFileName(const std::string& subject) {
  std::string name;
  for (unsigned char c : subject) {
    // Only single bytes are tested, so bytes of 0x80 and above pass through and UTF-8 text
    // survives unchanged.
    const bool bad = c < 0x20 || c == 0x7f || strchr("/\\:*?\"<>|", c) != nullptr;
    name += bad ? '_' : static_cast<char>(c);
  }
  // Trims blanks and dots at both ends: " ..Report: Q1?. " becomes "Report_ Q1_". A name made only
  // of blanks and dots becomes "Message".
  const std::size_t first = name.find_first_not_of(" .");
  if (first == std::string::npos) return "Message";
  name = name.substr(first, name.find_last_not_of(" .") - first + 1);
  if (name.size() > kMaxNameBytes) {
    std::size_t cut = kMaxNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
    // The cut can expose blanks or dots at the new end, so they are trimmed again.
    const std::size_t last = name.find_last_not_of(" .");
    name.resize(last == std::string::npos ? 0 : last + 1);
    if (name.empty()) return "Message";
  }
  return name;
}

std::string createBodyFile(const std::string& folder, const std::string& subject,
                           const std::string& extension, const std::string& contents,
                           std::string* error) {
  const std::string base = bodyFileName(subject);
  std::string dir = folder;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  // Tries "Name", then "Name (2)" up to "Name (99)", with the extension added to each.
  for (int n = 1; n < 100; ++n) {
    const std::string path = dir + base + (n == 1 ? "" : " (" + std::to_string(n) + ")") + extension;
    // O_EXCL never opens an existing file and O_NOFOLLOW refuses a symbolic link, so only a newly
    // created file is written.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      *error = "Cannot create " + path + ": " + strerror(errno);
      return std::string();
    }
    const bool ok = writeAll(fd, contents);
    // errno is saved before close() can change it.
    const int e = errno;
    close(fd);
    if (!ok) {
      // A partly written file is removed, so a failure leaves nothing behind.
      unlink(path.c_str());
      *error = "Cannot write " + path + ": " + strerror(e);
      return std::string();
    }
    return path;
  }
  *error = "Cannot create a file for \"" + base + extension + "\" in " + folder;
  return std::string();
}

std::string makeBodyFolder(std::string* error) {
  std::string pattern = plat::tempDir() + "corvane-body-XXXXXX";
  // mkdtemp replaces the XXXXXX in place and creates the folder with mode 0700.
  if (!mkdtemp(pattern.data())) {
    *error = "Cannot make a folder in " + plat::tempDir() + ": " + strerror(errno);
    return std::string();
  }
  return pattern;
}

}  // namespace hxlolpi
