// Logit: the engine's diagnostic log (see Logit.h).
#include "engine/foundation/Logit.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/foundation/CSTime.h"
#include "engine/foundation/FormatMessage.h"
#include "platform/DebugOutput.h"
#include "platform/PlatformPath.h"
#include "platform/UserDirs.h"

LogitException::LogitException(const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatMessage(message_, sizeof message_, format, args);
  va_end(args);
}

namespace {

// The array is indexed by level value, so its order must follow the level constants from kNone to
// kAll.
const char* const kLevelNames[] = {"NONE", "FATAL", "CRITICAL", "SERIOUS", "CAUTION",
                                   "WARNING", "INFO", "VERBOSE", "ALL"};

// The text without its trailing line ends, followed by CR LF.
std::string withLineEnd(const char* text) {
  // A null text gives an empty line. "abc\n" and "abc\r\n" both become "abc\r\n".
  std::string line = text != nullptr ? text : "";
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == '\f')) line.pop_back();
  line += "\r\n";
  return line;
}

std::string levelField(int level) {
  char field[32];
  // %-8s pads the name on the right to 8 characters: "INFO" becomes "INFO" plus four spaces, and
  // "CRITICAL" fills the field exactly.
  std::snprintf(field, sizeof field, "%-8s", Logit::levelName(level));
  return field;
}

void echoTo(FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  // The flush keeps the echoed text in step with output from other parts of the process.
  std::fflush(stream);
}

// The file name part of |name|: after the last separator of its DOS form.
std::string baseName(const char* name) {
  SString dos(name);
  dos.ToDosPath();
  const int slash = dos.LastIndexOf('\\');
  return dos.GetData() + (slash + 1);
}

// Opens a log file for appending (mode 'o': truncated) without following a
// link at its path; -1 with errno set on failure.  O_NONBLOCK keeps a FIFO
// planted at the path from blocking the open; only regular files pass.
int openLogDescriptor(const std::string& native, char mode, bool ownerOnly) {
  // O_NOFOLLOW refuses a symbolic link at the final path component. Created files get mode 0600.
  int flags = O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  if (mode == 'o') flags |= O_TRUNC;
  const int fd = ::open(native.c_str(), flags, 0600);
  if (fd < 0) return -1;
  struct stat st;
  int error = 0;
  if (::fstat(fd, &st) != 0) {
    error = errno;
  } else if (!S_ISREG(st.st_mode)) {
    error = EINVAL;
  } else if (ownerOnly && st.st_uid != ::geteuid()) {
    error = EPERM;
  }
  // With the file known to be regular, the flags are reset to drop O_NONBLOCK, so later writes
  // block normally.
  if (error == 0 && ::fcntl(fd, F_SETFL, O_WRONLY | O_APPEND) != 0) error = errno;
  if (error != 0) {
    ::close(fd);
    // errno is restored after close so the caller reports the first failure.
    errno = error;
    return -1;
  }
  return fd;
}

std::string formatMessage(const char* format, va_list args) {
  char buffer[Logit::kMaxMessage + 1];
  if (format == nullptr) return std::string();
  // Text longer than kMaxMessage characters is cut to fit.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  return buffer;
}

}  // namespace

Logit::~Logit() { closeFiles(); }

// Names must match exactly, case included; an unknown name gives -1.
int Logit::levelFromName(const char* name) {
  if (name == nullptr) return -1;
  for (int level = kNone; level <= kAll; ++level) {
    if (std::strcmp(name, kLevelNames[level]) == 0) return level;
  }
  return -1;
}

// A level outside the table gives the empty text, which levelField still pads to 8 spaces.
const char* Logit::levelName(int level) { return level >= kNone && level <= kAll ? kLevelNames[level] : ""; }

void Logit::openFiles(const char* mainName, const char* errorName, char mode) {
  // Closing first lets a reopen replace both files, and clearing the flag lets a new write failure
  // be reported again. If the error file fails to open, the main file stays attached.
  closeFiles();
  writeFailureSaid_ = false;
  for (auto [file, name] : {std::pair{&main_, mainName}, std::pair{&error_, errorName}}) {
    if (name == nullptr || *name == '\0') continue;
    const int fd = openLogDescriptor(plat::nativePath(name), mode, false);
    if (fd < 0) throw LogitException("Logit::openFiles() - fopen() failed on %s\n", name);
    file->Attach(fd, name);
  }
}

void Logit::openUserLogFile(const char* path, char mode) {
  closeFiles();
  writeFailureSaid_ = false;
  const std::string native = path != nullptr ? path : "";
  const size_t slash = native.find_last_of('/');
  std::string error;
  // A path must hold a '/'. The part before the last one is created as private directories, and
  // the file itself must belong to the effective user.
  if (native.empty() || slash == std::string::npos) {
    throw LogitException("Logit::openUserLogFile() - no log path");
  }
  if (slash > 0 && !plat::makePrivateDirs(native.substr(0, slash), &error)) {
    throw LogitException("Logit::openUserLogFile() - %s", error.c_str());
  }
  const int fd = openLogDescriptor(native, mode, true);
  if (fd < 0) {
    throw LogitException("Logit::openUserLogFile() - cannot open %s: %s", native.c_str(), std::strerror(errno));
  }
  main_.Attach(fd, native.c_str());
  logPath_ = native.c_str();
}

// A short or failed write drops the line. Only the first failure after an open is reported, so a
// full disk does not flood the debug output.
void Logit::writeLine(SFile& file, const std::string& line) {
  if (file.Write(line.data(), static_cast<int>(line.size())) == static_cast<int>(line.size())) return;
  if (writeFailureSaid_) return;
  writeFailureSaid_ = true;
  plat::debugOutputF("Logit: writing %s failed (%s); the log goes on without the lines it cannot write",
                     file.GetFileName().GetData(), std::strerror(file.GetLastError()));
}

void Logit::openLogFiles(const char* mainName, const char* errorName, char mode, int echo, bool tryRelocate) {
  echo_ = echo;
  try {
    openFiles(mainName, errorName, mode);
    logPath_ = mainName != nullptr ? mainName : "";
    return;
  } catch (const LogitException&) {
    // Without tryRelocate the original exception goes to the caller. With it, both files are
    // retried by their file names under the temporary directory, and logPath_ then names the moved
    // main file.
    if (!tryRelocate) throw;
  }
  const std::string temp = plat::tempDir();
  if (temp.empty()) throw LogitException("Logit::openLogFiles() tryRelocate can not get system temp path");
  const bool hasMain = mainName != nullptr && *mainName != '\0';
  const bool hasError = errorName != nullptr && *errorName != '\0';
  const std::string movedMain = hasMain ? temp + baseName(mainName) : std::string();
  const std::string movedError = hasError ? temp + baseName(errorName) : std::string();
  openFiles(movedMain.c_str(), movedError.c_str(), mode);
  logPath_ = movedMain.c_str();
}

void Logit::closeFiles() {
  main_.Close();
  error_.Close();
}

void Logit::makeTimeStamp() {
  TimeFields now{};
  CSTime* clock = new_CSTime();
  // Without a clock the fields stay zero, giving "00:00:00 00/00/0000".
  if (clock != nullptr) clock->toFields(clock->now(), &now);
  char text[64];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d %02d/%02d/%04d", now.hour, now.minute, now.second, now.month,
                now.day, now.year);
  // A year beyond four digits would not fit the 20-character field.
  const size_t length = std::min(std::strlen(text), sizeof stamp_ - 1);
  std::memcpy(stamp_, text, length);
  stamp_[length] = '\0';
}

void Logit::log(const char* format, ...) {
  // The call-less-level form uses defaultLevel_. A message is kept when its level is not above
  // level_, and the formatting is skipped otherwise.
  if (defaultLevel_ > level_) return;
  va_list args;
  va_start(args, format);
  const std::string message = formatMessage(format, args);
  va_end(args);
  write(defaultLevel_, message.c_str());
}

void Logit::log(int level, const char* format, ...) {
  if (level > level_) return;
  va_list args;
  va_start(args, format);
  const std::string message = formatMessage(format, args);
  va_end(args);
  write(level, message.c_str());
}

void Logit::log(int level, const SString& text) {
  if (level > level_) return;
  write(level, text.GetData());
}

// The echo happens even without an open file. A stamped line reads: stamp, two spaces, the 8-wide
// level, one space, then the text.
void Logit::write(int level, const char* text) {
  const std::string line = withLineEnd(text);
  if (echo_) echoTo(stdout, line);
  if (!main_.IsOpen()) return;
  if (!timeStamp_) {
    writeLine(main_, line);
    return;
  }
  makeTimeStamp();
  const std::string full = std::string(stamp_) + "  " + levelField(level) + " " + line;
  writeLine(main_, full);
}

// The level is ignored and no level field is written; only the stamp is put before the text.
void Logit::writeRaw(int, const char* text) {
  const std::string line = withLineEnd(text);
  if (echo_) echoTo(stdout, line);
  if (!main_.IsOpen()) return;
  std::string full = line;
  if (timeStamp_) {
    makeTimeStamp();
    full = std::string(stamp_) + "  " + line;
  }
  writeLine(main_, full);
}

// Same as writeRaw, but to the error file and echoed to stderr.
void Logit::writeError(int, const char* text) {
  const std::string line = withLineEnd(text);
  if (echo_) echoTo(stderr, line);
  if (!error_.IsOpen()) return;
  std::string full = line;
  if (timeStamp_) {
    makeTimeStamp();
    full = std::string(stamp_) + "  " + line;
  }
  writeLine(error_, full);
}

void Logit::fatal(int exitCode, const char* format, ...) {
  // defaultLevel_ stays at kCritical for any later log() calls. Below kCritical nothing is
  // written, yet the process still exits.
  defaultLevel_ = kCritical;
  if (level_ >= kCritical) {
    va_list args;
    va_start(args, format);
    const std::string message = formatMessage(format, args);
    va_end(args);
    const std::string line = withLineEnd(message.c_str());
    if (echo_ || fatalToConsole_) echoTo(stderr, line);
    // The line goes to the error file when one is open, otherwise to the main file.
    SFile& target = error_.IsOpen() ? error_ : main_;
    if (target.IsOpen()) {
      std::string full = line;
      if (timeStamp_) {
        makeTimeStamp();
        full = std::string(stamp_) + "  " + levelField(kCritical) + " " + line;
      }
      writeLine(target, full);
    }
  }
  // Closing before exit releases both descriptors whether or not anything was written.
  closeFiles();
  std::exit(exitCode);
}
