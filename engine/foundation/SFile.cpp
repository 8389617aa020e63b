// SFile: the engine's file class over native file descriptors (see SFile.h).
#include "engine/foundation/SFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/foundation/FormatMessage.h"

#include "platform/PlatformPath.h"
#include "platform/RegularFile.h"
#include "platform/RetryOnInterrupt.h"

SFileException::SFileException(const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatMessage(message_, sizeof message_, format, args);
  va_end(args);
}

namespace {

bool isLineEnd(unsigned char c) { return c == '\n' || c == '\r' || c == '\f' || c == '\0'; }

SString withReason(const char* what, int error) {
  SString text;
  text.Format("%s - %s", what, std::strerror(error));
  return text;
}

}  // namespace

SFile::~SFile() { Close(); }

void SFile::Fail(int code, const char* message) {
  lastError_ = code;
  lastErrorMessage_ = message;
  throw SFileException("%s", message);
}

void SFile::Require(const char* notOpenMessage) {
  Start();
  if (fd_ < 0) Fail(1, notOpenMessage);
}

void SFile::Open(const char* name, int flags) {
  Start();
  if (name == nullptr || *name == '\0') Fail(1, "SFile::Open failed - no filename provided");
  std::string path = name;
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);

  access_ = 0;
  share_ = 3;
  disposition_ = kOpenAlways;
  attributes_ = 0x80;
  if (flags & kCreate) {
    disposition_ = kCreateAlways;
    access_ = kGenericWrite;
  }
  if (flags & kRead) access_ = kGenericRead;
  if (flags & kWrite) access_ |= kGenericWrite;

  Close();

  int oflags = O_CLOEXEC;
  const bool reads = (access_ & kGenericRead) != 0;
  const bool writes = (access_ & kGenericWrite) != 0;
  oflags |= reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
  if (disposition_ == kCreateAlways) {
    oflags |= O_CREAT | O_TRUNC;
  } else if (!(reads && !writes)) {
    // Open-always creates a missing file, except for a read-only open: a
    // file that is only to be read must exist, otherwise a missing input
    // would turn into a new empty one.
    oflags |= O_CREAT;
  }

  const std::string native = plat::nativePath(path);
  // O_NONBLOCK: the open of a FIFO or device never waits (a FIFO without a
  // reader refuses a writer); the descriptor blocks again once it is known.
  int fd = ::open(native.c_str(), oflags | O_NONBLOCK | O_NOCTTY, 0666);
  int error = errno;
  std::string reason;
  if (fd >= 0) {
    // A directory is not a file (the original handles refused them), and a
    // file that is only read must be a regular file: reading a FIFO or a
    // device could wait, or never end.
    struct stat st;
    if (::fstat(fd, &st) == 0 && (S_ISDIR(st.st_mode) || (!writes && !S_ISREG(st.st_mode)))) {
      ::close(fd);
      fd = -1;
      error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
      if (!S_ISDIR(st.st_mode)) reason = plat::notARegularFile(st.st_mode);
    } else {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
  }
  if (fd < 0) {
    std::string message = "SFile::Open - open failed on " + path;
    if (!reason.empty()) message += " (" + reason + ")";
    Fail(error, message.c_str());
  }
  fd_ = fd;
  fileName_ = path.c_str();
  end_ = false;
}

void SFile::Attach(int fd, const char* name) {
  Close();
  Start();
  fd_ = fd;
  fileName_ = name != nullptr ? name : "";
  end_ = false;
}

void SFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int64_t SFile::Seek(int64_t offset, int origin) {
  Require("SFile::Seek failed - file not open");
  const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
  const off_t position = ::lseek(fd_, static_cast<off_t>(offset), whence);
  if (position < 0) {
    lastError_ = errno;
    lastErrorMessage_ = withReason("SFile::Seek failed", errno);
    return -1;
  }
  // A move from the end marks the end; a move from the start or the current
  // position makes data readable again.
  end_ = whence == SEEK_END;
  return position;
}

int64_t SFile::GetLength() {
  Require("SFile::GetLength failed - file not open");
  const off_t saved = ::lseek(fd_, 0, SEEK_CUR);
  const off_t length = saved < 0 ? -1 : ::lseek(fd_, 0, SEEK_END);
  if (saved < 0 || length < 0 || ::lseek(fd_, saved, SEEK_SET) < 0) {
    lastError_ = errno;
    lastErrorMessage_ = "SFile::GetLength failed";
    if (throw_) throw SFileException("SFile::GetLength failed");
    return -1;
  }
  return length;
}

// Reads up to |count| bytes, as many as there are; sets the end flag when
// fewer come back.
int SFile::ReadRaw(void* buffer, int count) {
  int total = 0;
  auto* out = static_cast<unsigned char*>(buffer);
  while (total < count) {
    const ssize_t n = plat::retryOnInterrupt(
        [&] { return ::read(fd_, out + total, static_cast<size_t>(count - total)); });
    if (n < 0) {
      lastError_ = errno;
      lastErrorMessage_ = withReason("SFile::Read failed", errno);
      end_ = true;
      break;
    }
    if (n == 0) {
      end_ = true;
      break;
    }
    total += static_cast<int>(n);
  }
  return total;
}

int SFile::Read(void* buffer, int count) {
  Require("SFile::Read failed - file not open");
  if (buffer == nullptr || count <= 0) return 0;
  return ReadRaw(buffer, count);
}

int SFile::Write(const void* buffer, int count) {
  Require("SFile::Write failed - file not open");
  if (buffer == nullptr || count <= 0) return 0;
  int total = 0;
  const auto* in = static_cast<const unsigned char*>(buffer);
  while (total < count) {
    const ssize_t n = plat::retryOnInterrupt(
        [&] { return ::write(fd_, in + total, static_cast<size_t>(count - total)); });
    if (n < 0) {
      lastError_ = errno;
      lastErrorMessage_ = withReason("SFile::Write failed", errno);
      break;
    }
    total += static_cast<int>(n);
  }
  return total;
}

int SFile::WriteString(const SString& text) { return Write(text.GetData(), text.GetLength()); }

uint8_t SFile::ReadByte() {
  Require("SFile::ReadByte failed - file not open");
  unsigned char b = 0;
  ReadRaw(&b, 1);
  return b;
}

int SFile::WriteByte(uint8_t value) {
  Require("SFile::WriteByte failed - file not open");
  return Write(&value, 1);
}

uint16_t SFile::ReadWord() {
  Require("SFile::ReadWord failed - file not open");
  unsigned char b[2] = {0, 0};
  ReadRaw(b, 2);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

int SFile::WriteWord(uint16_t value) {
  Require("SFile::WriteWord failed - file not open");
  const unsigned char b[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
  return Write(b, 2);
}

uint32_t SFile::ReadDWord() {
  Require("SFile::ReadWord failed - file not open");  // the original shares the word text
  unsigned char b[4] = {0, 0, 0, 0};
  ReadRaw(b, 4);
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
         (static_cast<uint32_t>(b[3]) << 24);
}

int SFile::WriteDWord(uint32_t value) {
  Require("SFile::WriteDWord failed - file not open");
  const unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                              static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  return Write(b, 4);
}

// Without a terminator a line ends at LF, CR, form feed or NUL; CR LF and
// LF CR count as one line end, and empty lines are skipped.  With a
// terminator only that text ends a line (it is not part of the line).  At
// most limit - 1 characters are taken (no limit when negative).
int SFile::ReadLine(SString& line, const char* terminator, int limit) {
  Require("SFile::ReadLine failed - file not open");
  const bool hasTerminator = terminator != nullptr && *terminator != '\0';
  const size_t terminatorLength = hasTerminator ? std::strlen(terminator) : 0;
  const size_t maxChars = limit < 0 ? SIZE_MAX : limit <= 1 ? 0 : static_cast<size_t>(limit - 1);
  line = "";

  unsigned char c = 0;
  bool pending = false;
  if (!hasTerminator) {
    do {
      if (ReadRaw(&c, 1) != 1) return -1;
    } while (isLineEnd(c));
    pending = true;
  }
  if (maxChars == 0) {
    if (pending) ::lseek(fd_, -1, SEEK_CUR);
    return 0;
  }

  std::string collected;
  bool readAnything = pending;
  for (;;) {
    if (pending) {
      pending = false;
    } else if (ReadRaw(&c, 1) != 1) {
      break;
    } else {
      readAnything = true;
    }
    if (!hasTerminator && isLineEnd(c)) {
      unsigned char d;
      if ((c == '\r' || c == '\n') && ReadRaw(&d, 1) == 1) {
        const bool pair = (c == '\r' && d == '\n') || (c == '\n' && d == '\r');
        if (!pair) ::lseek(fd_, -1, SEEK_CUR);  // give the extra byte back
      }
      break;
    }
    collected += static_cast<char>(c);
    if (hasTerminator && collected.size() >= terminatorLength &&
        collected.compare(collected.size() - terminatorLength, terminatorLength, terminator) == 0) {
      collected.resize(collected.size() - terminatorLength);
      break;
    }
    if (collected.size() >= maxChars) break;
  }
  if (!readAnything) return -1;
  const int length = static_cast<int>(collected.size());
  line = SString(collected.data(), length, length);
  return length;
}

int SFile::FindStringInFile(const char* text, SString& line) {
  Require("SFile::FindStringInFile failed - file not open");
  const off_t saved = ::lseek(fd_, 0, SEEK_CUR);
  const bool savedEnd = end_;
  auto softFailure = [this]() {
    lastError_ = errno;
    lastErrorMessage_ = "SFile::GetLength failed";
    if (throw_) throw SFileException("SFile::GetLength failed");
    return -1;
  };
  if (saved < 0 || ::lseek(fd_, 0, SEEK_SET) < 0) return softFailure();
  end_ = false;

  int found = 0;
  SString candidate;
  while (text != nullptr && ReadLine(candidate, "\n", 1024) >= 0) {
    if (candidate.Find(text) != nullptr) {
      line = candidate;
      found = 1;
      break;
    }
  }
  if (::lseek(fd_, saved, SEEK_SET) < 0) return softFailure();
  end_ = savedEnd;
  return found;
}

// Linux files have no archive, compressed or encrypted attribute in the
// Windows sense: asking for one of those answers false.  Read-only means the
// user may not write the file, or nobody may (root may write anything).
// Hidden means the name starts with a dot.
bool SFile::PathHas(const char* path, int mask) {
  if (path == nullptr || *path == '\0') return false;
  if (mask != 0) mask |= kAttrExists;
  const std::string native = plat::nativePath(path);
  struct stat st;
  const bool exists = ::stat(native.c_str(), &st) == 0;
  if ((mask & kAttrExists) && !exists) return false;
  if (mask & (kAttrArchive | kAttrCompressed | kAttrEncrypted)) return false;
  if ((mask & kAttrDirectory) && !S_ISDIR(st.st_mode)) return false;
  if (mask & kAttrReadOnly) {
    const bool noWriteBits = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    if (!noWriteBits && ::access(native.c_str(), W_OK) == 0) return false;
  }
  if (mask & kAttrHidden) {
    std::string name = native;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    if (name.empty() || name[0] != '.' || name == "." || name == "..") return false;
  }
  return true;
}
