// JobFile: reading a batch's jobs (see the header).
#include "JobFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "JobLine.h"
#include "tools/packreader/TextEscape.h"

// Standard input is never owned, so it is not closed.
JobFile::~JobFile() {
  if (ownsFile_ && file_ != nullptr) std::fclose(file_);
}

bool JobFile::open(const std::string& path, std::string* error) {
  if (path == "-") {
    file_ = stdin;
    name_ = "standard input";
    return true;
  }
  name_ = textesc::excerpt(path);
  // The "e" mode letter asks glibc to open the file close-on-exec.
  file_ = std::fopen(path.c_str(), "re");
  if (file_ == nullptr) {
    *error = "cannot open the job file " + textesc::quoted(path) + ": " + std::strerror(errno);
    return false;
  }
  ownsFile_ = true;
  struct stat st;
  // A folder can be opened for reading, so it is caught here. ownsFile_ is already set, so the
  // destructor still closes it.
  if (::fstat(fileno(file_), &st) == 0 && S_ISDIR(st.st_mode)) {
    *error = "the job file " + textesc::quoted(path) + " is a folder";
    return false;
  }
  return true;
}

// Reads one physical line with fgets in 8192-byte pieces until '\n' or end of file; a last line
// without '\n' is still returned. Past kMaxLine, only the first kMaxLine bytes are kept; the rest
// is read and dropped so the next call starts on the next line. Every line read, blank or not,
// advances lineNumber_.
bool JobFile::readLine(std::string* line, bool* tooLong) {
  line->clear();
  *tooLong = false;
  char chunk[8192];
  bool any = false;
  while (std::fgets(chunk, sizeof chunk, file_) != nullptr) {
    any = true;
    size_t n = std::strlen(chunk);
    const bool ends = n > 0 && chunk[n - 1] == '\n';
    if (ends) --n;
    if (line->size() + n > kMaxLine) {
      *tooLong = true;
      line->append(chunk, kMaxLine > line->size() ? kMaxLine - line->size() : 0);
    } else {
      line->append(chunk, n);
    }
    if (ends) break;
  }
  if (!any) return false;
  ++lineNumber_;
  return true;
}

int64_t JobFile::countJobs() {
  struct stat st;
  // Only a regular file can be read twice; a pipe or terminal gives -1.
  if (file_ == nullptr || ::fstat(fileno(file_), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  const long start = std::ftell(file_);
  if (start < 0) return -1;
  int64_t jobs = 0;
  std::string line;
  bool tooLong = false;
  const uint64_t number = lineNumber_;
  while (readLine(&line, &tooLong)) {
    if (tooLong || !job_line::isBlank(line)) ++jobs;
  }
  lineNumber_ = number;
  // The end-of-file flag left by the read-ahead is cleared, and the position and line count are
  // restored, so next() starts where it would have.
  std::clearerr(file_);
  if (std::fseek(file_, start, SEEK_SET) != 0) return -1;
  return jobs;
}

bool JobFile::next(std::string* line, uint64_t* number, bool* tooLong) {
  while (readLine(line, tooLong)) {
    // A too-long line is returned even if its kept start looks blank, so its job fails with a
    // message.
    if (*tooLong || !job_line::isBlank(*line)) {
      *number = lineNumber_;
      return true;
    }
  }
  return false;
}

// ferror tells a read error apart from a plain end of file; both make next() return false.
bool JobFile::failed(std::string* error) const {
  if (file_ == nullptr || !std::ferror(file_)) return false;
  *error = "cannot read the job file " + name_;
  return true;
}
